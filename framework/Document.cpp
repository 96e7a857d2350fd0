#include "Document.h"

#include "FrameWnd.h"
#include "MessageBox.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

CDocument::CDocument()
{
    AddCommandTable({Command(ID_FILE_SAVE, [this] { OnFileSave(); })});
}

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

bool CDocument::OnNewDocument()
{
    m_strPathName.clear();
    m_bSavedToPath = false;
    m_bModified = false;
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    Q_UNUSED(path);
    m_bModified = false;
    return true;
}

bool CDocument::OnSaveDocument(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
        AfxMessageBox(QStringLiteral("Cannot save %1.").arg(QFileInfo(path).fileName()));
        return false;
    }
    CArchive ar(file, true);
    Serialize(ar);
    if (!file.commit())
    {
        AfxMessageBox(QStringLiteral("Cannot save %1.").arg(QFileInfo(path).fileName()));
        return false;
    }
    m_bModified = false;
    return true;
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
    m_strPathName = QFileInfo(path).absoluteFilePath();
    m_bSavedToPath = false;
    SetTitle(QFileInfo(path).fileName());
}

void CDocument::AddView(CView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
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
    DoSave(m_strPathName.isEmpty() || !m_bSavedToPath);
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
        // The file dialog asks before it lets an existing file be replaced.
        const QString suggestion = path.isEmpty() ? m_strTitle : path;
        path = QFileDialog::getSaveFileName(AfxGetMainWnd(), QStringLiteral("Save As"), suggestion);
        if (path.isEmpty())
            return false;
    }
    if (!OnSaveDocument(path))
        return false;
    SetPathName(path);
    m_bSavedToPath = true;
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(m_strPathName);
    return true;
}
