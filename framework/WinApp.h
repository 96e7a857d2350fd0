// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CmdTarget.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QSettings;

class CDocument;
class CFrameWnd;
class CSingleDocTemplate;

// What the command line asks for at start-up: a new document, or one named by a file.
struct CCommandLineInfo
{
    QString m_strFileName; // empty: a new document
};

// The application object: start-up, the per-user profile, the document template and the
// application-level commands. One exists at a time; AfxGetApp() answers it.
class CWinApp : public CCmdTarget
{
    Q_DECLARE_TR_FUNCTIONS(CWinApp)

public:
    explicit CWinApp(const QString& appName);
    ~CWinApp() override;

    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // False ends the program before the message loop.
    virtual bool InitInstance() { return true; }

    // The profile lives under the company key and the application name from now on.
    void SetRegistryKey(const QString& key);
    void LoadStdProfileSettings(int maxRecentFiles);

    // The stored integer, or `def` when the value is absent or is not an integer.
    int GetProfileInt(const QString& section, const QString& key, int def) const;
    bool WriteProfileInt(const QString& section, const QString& key, int value,
                         QString* error = nullptr);
    // Writes every value in one commit of the profile: afterwards the file holds all of them
    // or, on failure, none. A failed write says why in `error` (the file and the reason);
    // the values are still read back for the rest of the run.
    bool WriteProfileInts(const QString& section,
                          const std::vector<std::pair<QString, int>>& values,
                          QString* error = nullptr);

    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);
    CSingleDocTemplate* GetDocTemplate() const { return m_docTemplate.get(); }

    bool ProcessShellCommand(const CCommandLineInfo& info);
    CDocument* OpenDocumentFile(const QString& path);

    // The recent-file list is read at start-up and kept in memory: nothing but a confirmed
    // configuration writes the profile.
    void AddToRecentFileList(const QString& path);
    const QStringList& GetRecentFileList() const { return m_recentFiles; }

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    QString m_pszAppName;
    QString m_pszRegistryKey;
    CFrameWnd* m_pMainWnd = nullptr;

private:
    // The one settings object of the profile, made on first use.
    QSettings& Profile() const;

    mutable std::unique_ptr<QSettings> m_profile;
    // Values written in this run that the file could not take: read from here until a later
    // write gets them into the file.
    std::map<QString, int> m_unsaved;
    std::unique_ptr<CSingleDocTemplate> m_docTemplate;
    QStringList m_recentFiles;
    int m_maxRecentFiles = 0;
};

CWinApp* AfxGetApp();
// The main frame, or null while there is none.
CFrameWnd* AfxGetMainWnd();
