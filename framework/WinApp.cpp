// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WinApp.h"

#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "StandardIds.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace
{
CWinApp* g_app = nullptr;

const char* const RECENT_FILE_SECTION = "Recent File List";

QString LockFileOf(const QSettings& settings)
{
    return settings.fileName() + QStringLiteral(".lock");
}

// Why the settings file cannot be written, as far as the file system tells.
QString WriteFailureReason(const QSettings& settings)
{
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat)
        return CWinApp::tr("the registry refused the values");
#endif
    const QFileInfo file(settings.fileName());
    if (file.isDir())
        return CWinApp::tr("a folder of that name is in its place");
    if (QFileInfo(LockFileOf(settings)).isDir())
        return CWinApp::tr("a folder is in the place of its lock file");
    // The nearest part of the path that exists: a file there blocks the folders below it,
    // a folder there has to let us write into it.
    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && folder.absolutePath() != folder.absoluteFilePath())
        folder.setFile(folder.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.isDir())
        return CWinApp::tr("%1 is a file, not a folder").arg(folderName);
    if (!folder.isWritable())
        return CWinApp::tr("the folder %1 is read-only").arg(folderName);
    if (file.exists() && !file.isWritable())
        return CWinApp::tr("the file is read-only");
    if (settings.status() == QSettings::FormatError)
        return CWinApp::tr("its contents are not settings this program can read");
    return CWinApp::tr("the file could not be written");
}
} // namespace

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName)
{
    g_app = this;
    AddCommandTable({Command(ID_APP_EXIT, [this] { OnAppExit(); })});
}

CWinApp::~CWinApp()
{
    m_docTemplate.reset();
    m_profile.reset();
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetRegistryKey(const QString& key)
{
    m_pszRegistryKey = key;
    m_profile.reset();
}

QSettings& CWinApp::Profile() const
{
    if (!m_profile)
        m_profile = std::make_unique<QSettings>(
            m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey, m_pszAppName);
    return *m_profile;
}

void CWinApp::LoadStdProfileSettings(int maxRecentFiles)
{
    m_maxRecentFiles = maxRecentFiles;
    m_recentFiles.clear();
    const QSettings& settings = Profile();
    for (int i = 1; i <= maxRecentFiles; ++i)
    {
        const QString path =
            settings.value(QStringLiteral("%1/File%2").arg(RECENT_FILE_SECTION).arg(i)).toString();
        if (!path.isEmpty())
            m_recentFiles.append(path);
    }
}

int CWinApp::GetProfileInt(const QString& section, const QString& key, int def) const
{
    const QString path = section + QLatin1Char('/') + key;
    if (const auto unsaved = m_unsaved.find(path); unsaved != m_unsaved.end())
        return unsaved->second;
    const QVariant value = Profile().value(path);
    if (!value.isValid())
        return def;
    // Across runs every value comes back as text; anything that is not an integer is absent.
    bool ok = false;
    const int result = value.toString().toInt(&ok);
    return ok ? result : def;
}

bool CWinApp::WriteProfileInt(const QString& section, const QString& key, int value, QString* error)
{
    return WriteProfileInts(section, {{key, value}}, error);
}

bool CWinApp::WriteProfileInts(const QString& section,
                               const std::vector<std::pair<QString, int>>& values, QString* error)
{
    for (const auto& [key, value] : values)
        m_unsaved[section + QLatin1Char('/') + key] = value;

    QSettings& settings = Profile();
    // Qt would wait for ever on a lock file it can never take.
    const bool lockable = !QFileInfo(LockFileOf(settings)).isDir();
    if (lockable)
    {
        for (const auto& [path, value] : m_unsaved)
            settings.setValue(path, value);
        // One sync writes the whole file through a temporary and a rename: a reader finds
        // the old values or the new ones, never a mix.
        settings.sync();
    }
    if (lockable && settings.status() == QSettings::NoError)
    {
        m_unsaved.clear();
        return true;
    }
    if (error)
        *error =
            tr("The settings could not be saved to %1: %2.")
                .arg(QDir::toNativeSeparators(settings.fileName()), WriteFailureReason(settings));
    // A settings object keeps the first error it met for good; the next write starts afresh
    // and tries the values that are still unsaved again.
    m_profile.reset();
    return false;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate)
{
    m_docTemplate = std::move(docTemplate);
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info)
{
    if (!m_docTemplate)
        return false;
    return OpenDocumentFile(info.m_strFileName) != nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    if (!m_docTemplate)
        return nullptr;
    CDocument* doc = m_docTemplate->OpenDocumentFile(path);
    if (doc && !path.isEmpty())
        AddToRecentFileList(doc->GetPathName());
    return doc;
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > m_maxRecentFiles)
        m_recentFiles.removeLast();
}

void CWinApp::OnFileNew()
{
    OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(m_pMainWnd, tr("Open"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CFrameWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}
