// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DocTemplate.h"

#include "Document.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "View.h"
#include "WinApp.h"

#include <utility>

CSingleDocTemplate::CSingleDocTemplate(DocumentFactory makeDocument, FrameFactory makeFrame,
                                       ViewFactory makeView)
    : m_makeDocument(std::move(makeDocument)), m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView))
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The frame holds the view, which leaves the document as it goes.
    m_frame.reset();
    m_document.reset();
}

bool CSingleDocTemplate::CreateFrame()
{
    std::unique_ptr<CFrameWnd> frame = m_makeFrame();
    if (!frame || !frame->LoadFrame())
        return false;
    CView* view = m_makeView();
    if (!view)
        return false;
    frame->setCentralWidget(view);
    m_document->AddView(view);
    frame->SetActiveView(view);
    m_frame = std::move(frame);
    // The main window is known before the first document is set up, so that the document
    // can reach the frame's bars from its first set-up on.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
        app->m_pMainWnd = m_frame.get();
    return true;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const QString& path)
{
    const bool created = !m_document;
    if (created)
    {
        m_document = m_makeDocument();
        if (!m_document)
            return nullptr;
    }
    if (!m_frame && !CreateFrame())
    {
        m_frame.reset();
        m_document.reset();
        return nullptr;
    }

    // A file named before any document exists (at start-up) opens on a new document whose
    // views are ready, so that a file that cannot be read leaves that new document.
    if (path.isEmpty() || created)
    {
        if (!m_document->OnNewDocument())
            return nullptr;
        try
        {
            for (CView* view : m_document->GetViews())
                view->OnInitialUpdate();
        }
        catch (const CResourceException&)
        {
            // The view has told the user; it stays without a picture.
        }
    }
    // Only a file the document has read becomes its file.
    const bool opened = path.isEmpty() || m_document->OnOpenDocument(path);
    if (opened && !path.isEmpty())
        m_document->SetPathName(path);
    m_frame->OnUpdateFrameTitle();
    m_frame->UpdateAllCmdUI();
    return opened ? m_document.get() : nullptr;
}
