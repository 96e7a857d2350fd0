#pragma once

#include "Document.h"
#include "FrameWnd.h"
#include "View.h"
#include "WinApp.h"

#include <QPainter>
#include <QStringList>

// Small document, view, frame and application whose tables write who handled what into a
// shared log, for the routing and template tests.
inline QStringList& HandlerLog()
{
    static QStringList log;
    return log;
}

constexpr int CMD_VIEW_ONLY = 40001;
constexpr int CMD_DOC_ONLY = 40002;
constexpr int CMD_FRAME_ONLY = 40003;
constexpr int CMD_APP_ONLY = 40004;
constexpr int CMD_EVERYWHERE = 40005; // every table lists it
constexpr int CMD_DOC_AND_APP = 40006;
constexpr int CMD_NOBODY = 40007;
constexpr int CMD_CHECKED = 40008;

class CLogDoc : public CDocument
{
public:
    CLogDoc()
    {
        AddCommandTable({
            Command(CMD_DOC_ONLY, [] { HandlerLog() << "doc"; }),
            Command(CMD_EVERYWHERE, [] { HandlerLog() << "doc"; }),
            Command(CMD_DOC_AND_APP, [] { HandlerLog() << "doc"; }),
        });
    }
    bool OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return false;
        ++m_newCount;
        SetTitle(QStringLiteral("Untitled"));
        return m_allowNew;
    }
    int m_newCount = 0;
    bool m_allowNew = true;
};

class CLogView : public CView
{
public:
    CLogView()
    {
        AddCommandTable({
            Command(CMD_VIEW_ONLY, [] { HandlerLog() << "view"; }),
            Command(CMD_EVERYWHERE, [] { HandlerLog() << "view"; }),
            CommandUpdate(CMD_CHECKED, [this](CCmdUI& ui) { ui.SetCheck(m_checked); }),
            Command(CMD_CHECKED, [this] { m_checked = !m_checked; }),
        });
    }
    void OnInitialUpdate() override
    {
        ++m_initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView* sender, long hint, void* object) override
    {
        ++m_updates;
        CView::OnUpdate(sender, hint, object);
    }
    int m_initialUpdates = 0;
    int m_updates = 0;
    int m_ticks = 0;
    bool m_checked = false;

protected:
    void OnDraw(QPainter& dc) override { dc.fillRect(rect(), Qt::black); }
    void OnTimer(int) override { ++m_ticks; }
};

class CLogFrame : public CFrameWnd
{
public:
    CLogFrame()
    {
        AddCommandTable({
            Command(CMD_FRAME_ONLY, [] { HandlerLog() << "frame"; }),
            Command(CMD_EVERYWHERE, [] { HandlerLog() << "frame"; }),
        });
    }
};

class CLogApp : public CWinApp
{
public:
    CLogApp() : CWinApp(QStringLiteral("Ostrel"))
    {
        AddCommandTable({
            Command(CMD_APP_ONLY, [] { HandlerLog() << "app"; }),
            Command(CMD_EVERYWHERE, [] { HandlerLog() << "app"; }),
            Command(CMD_DOC_AND_APP, [] { HandlerLog() << "app"; }),
        });
    }
};
