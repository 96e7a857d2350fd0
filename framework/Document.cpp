// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Document.h"

#include "FrameWnd.h"
#include "MessageBox.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

// Keeps a document's title, path and views, and moves its contents to and from disk. Loading and
// saving both run through Serialize, told apart by the archive's direction flag. Save and Save As
// meet in DoSave, which settles on a path, writes through OnSaveDocument and only then adopts that
// path as the document's own. Views are plain pointers; AddView and RemoveView keep the list and
// each view's back pointer in step.
CDocument::CDocument()
{
    AddCommandTable({
        Command(ID_FILE_SAVE, [this] { OnFileSave(); }),
        Command(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); }),
    });
}

CDocument::~CDocument()
{
    // The views are not deleted here. Clearing their back pointers keeps a view that outlives the
    // document from reaching into it.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

bool CDocument::OnNewDocument()
{
    // With the path empty, the next Save asks for a name. The title is left as it was.
    m_strPathName.clear();
    return true;
}

namespace
{
QString Tr(const char* text)
{
    return QCoreApplication::translate("CDocument", text);
}

// The suffix a name filter such as "Patterns (*.rle3)" stands for; empty for "*".
QString FilterSuffix(const QString& filter)
{
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return QString();
    // The scan ends at the first character that is neither letter nor digit, so "Images (*.png
    // *.jpg)" yields "png" and later patterns are ignored.
    int end = star + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber())
        ++end;
    return filter.mid(star + 2, end - star - 2);
}
} // namespace

bool CDocument::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        AfxMessageBox(
            Tr("Cannot open %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    CArchive ar(file, false);
    Serialize(ar);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path)
{
    // QSaveFile writes to a temporary file that replaces the target only in commit(), so a
    // Serialize that throws also leaves the old file in place.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly))
    {
        CArchive ar(file, true);
        Serialize(ar);
        if (file.commit())
            return true;
    }
    AfxMessageBox(Tr("Cannot save %1: %2. The file on disk was not changed.")
                      .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
}

QStringList CDocument::GetFileFilters() const
{
    return {Tr("All files (*)")};
}

void CDocument::Serialize(CArchive& ar)
{
    Q_UNUSED(ar);
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle();
}

void CDocument::SetPathName(const QString& path)
{
    // Stored as an absolute path, so that a later change of working directory cannot send Save
    // elsewhere.
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
}

void CDocument::AddView(CView* view)
{
    // A view listed twice would receive every update twice.
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    // A view that has since joined another document keeps its pointer to that one.
    if (view->m_pDocument == this)
        view->m_pDocument = nullptr;
}

CView* CDocument::GetFirstView() const
{
    return m_views.empty() ? nullptr : m_views.front();
}

void CDocument::UpdateAllViews(CView* sender, long hint, void* hintObject)
{
    // A copy, so that a view leaving during its update does not upset the walk.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

void CDocument::OnFileSave()
{
    DoSave(m_strPathName.isEmpty());
}

void CDocument::OnFileSaveAs()
{
    DoSave(true);
}

bool CDocument::DoSave(bool askForName)
{
    QString path = m_strPathName;
    if (askForName)
    {
        const QStringList filters = GetFileFilters();
        QFileDialog dialog(AfxGetMainWnd(), Tr("Save As"));
        dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
        if (!path.isEmpty())
            dialog.setDirectory(QFileInfo(path).absolutePath());
        dialog.selectFile(path.isEmpty() ? m_strTitle : QFileInfo(path).fileName());
        dialog.setNameFilters(filters);
        // Preselects the type matching the current file's suffix; when several filters match, the
        // last one wins.
        for (const QString& filter : filters)
            if (!path.isEmpty() && FilterSuffix(filter) == QFileInfo(path).suffix())
                dialog.selectNameFilter(filter);
        // A name typed without a suffix gets the chosen type's.
        dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
        // The default suffix has to follow the type when the user switches it in the open dialog.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter)
                         { dialog.setDefaultSuffix(FilterSuffix(filter)); });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().constFirst();
    }
    if (!OnSaveDocument(path))
        return false;
    // Reached only after a successful write. It must precede the recent-file entry, which takes
    // the absolute path set here.
    SetPathName(path);
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(m_strPathName);
    return true;
}
