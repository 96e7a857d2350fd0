// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Document.h"
#include "FrameWnd.h"
#include "View.h"
#include "WinApp.h"

#include <QPainter>
#include <QStringList>

#include <exception>
#include <functional>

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
constexpr int CMD_FAILS = 40009; // the view's handler runs the view's m_fail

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
            Command(CMD_FAILS, [this] { m_fail(); }),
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
    std::function<void()> m_fail = [] {}; // also run by the ticks of timer 1

protected:
    void OnDraw(QPainter& dc) override { dc.fillRect(rect(), Qt::black); }
    void OnTimer(int id) override
    {
        ++m_ticks;
        if (id == 1)
            m_fail();
    }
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
    // With m_recordFailures, failures are written down as "id: text" instead of shown.
    void OnCommandFailed(int id, const std::exception& error) override
    {
        if (!m_recordFailures)
            return CFrameWnd::OnCommandFailed(id, error);
        m_failures << QStringLiteral("%1: %2").arg(id).arg(QString::fromLocal8Bit(error.what()));
    }
    bool m_recordFailures = false;
    QStringList m_failures;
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
