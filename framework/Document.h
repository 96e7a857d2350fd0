// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CmdTarget.h"

#include <QString>
#include <QStringList>

#include <vector>

class CView;
class QIODevice;

// The stream a document's serialisation reads from or writes to.
class CArchive
{
public:
    CArchive(QIODevice& device, bool storing) : m_device(device), m_storing(storing) {}

    bool IsLoading() const { return !m_storing; }
    QIODevice& GetFile() const { return m_device; }

private:
    QIODevice& m_device;
    bool m_storing;
};

// A document: its title and file name, its views and its serialisation.
class CDocument : public CCmdTarget
{
public:
    CDocument();
    ~CDocument() override;

    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Runs on every new document; overrides call the base first.
    virtual bool OnNewDocument();
    // Reads a file into the document; false, with the document as it was, when it cannot be
    // read. Only a file read this way becomes the document's file. The base reads it through
    // Serialize.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the document to a file; false, with the old file whole, when it cannot.
    virtual bool OnSaveDocument(const QString& path);
    virtual void Serialize(CArchive& ar);
    // The file types the open and save dialogs offer, as Qt name filters, the default first.
    virtual QStringList GetFileFilters() const;

    void SetTitle(const QString& title);
    const QString& GetTitle() const { return m_strTitle; }
    // The file name also becomes the title.
    void SetPathName(const QString& path);
    const QString& GetPathName() const { return m_strPathName; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    // The first view of the document, or null when it has none.
    CView* GetFirstView() const;
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* sender, long hint, void* hintObject);

    // Save writes to the document's file, and asks for a name while it has none.
    void OnFileSave();
    void OnFileSaveAs();

private:
    bool DoSave(bool askForName);

    QString m_strTitle;
    QString m_strPathName;
    std::vector<CView*> m_views;
};
