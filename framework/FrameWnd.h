// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CmdTarget.h"

#include <QMainWindow>

#include <exception>
#include <map>
#include <vector>

class CDialogBar;
class CDocument;
class CStatusBar;
class CToolBar;
class CView;
class QAction;
class QMenu;

// The main frame: its control bars by id, the active view, and the routing of every command
// from its menu, toolbar, keys and dialog bars: the active view (and through it its
// document), then the frame, then the application.
class CFrameWnd : public QMainWindow, public CCmdTarget
{
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Builds the frame's contents; false when OnCreate failed.
    bool LoadFrame();
    // 0 on success, -1 on failure.
    virtual int OnCreate() { return 0; }

    void SetActiveView(CView* view);
    CView* GetActiveView() const { return m_activeView; }
    CDocument* GetActiveDocument() const;

    bool OnCmdMsg(int id, CCmdCode code, CCmdUI* ui) override;
    // Routes a command; false when no table takes it. What a handler throws stops here and
    // goes to OnCommandFailed, never on to Qt's event loop.
    bool SendCommand(int id);
    // A handler of the command `id` threw `error` (id 0: a tick of a view's timer, which
    // has been stopped). Tells the user.
    virtual void OnCommandFailed(int id, const std::exception& error);

    // The action sends its id along the routing when triggered; its state follows the
    // update handlers.
    void AddCommandAction(QAction* action, int id);
    QAction* GetCommandAction(int id) const;
    void UpdateCmdUI(QAction* action);
    void UpdateAllCmdUI();
    // The menu's items are brought up to date each time it opens.
    void WatchMenu(QMenu* menu);

    // Control bars carry the id of the command that shows and hides them.
    void RegisterControlBar(int id, QWidget* bar);
    QWidget* GetControlBar(int id) const;
    void ShowControlBar(QWidget* bar, bool show);
    bool OnBarCheck(int id);
    void OnUpdateControlBarMenu(CCmdUI& ui);

    void DockControlBar(CToolBar* bar, Qt::ToolBarArea area);
    // Docks the bar at the area when it allows it, otherwise at the first side it allows.
    void DockControlBar(CDialogBar* bar, Qt::DockWidgetArea area);

    CStatusBar* GetMessageBar() const;
    // The panel of controls a dialog bar hosts, or null.
    QWidget* GetDialogBarContent(int barId) const;

    // Caption: "document title - application title".
    virtual void OnUpdateFrameTitle();

private:
    CView* m_activeView = nullptr;
    std::map<int, QWidget*> m_bars;
    std::map<int, QAction*> m_actions;
};
