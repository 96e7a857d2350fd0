// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DocumentHost.h"
#include "FrameWnd.h"

#include <optional>

class CDialogBar;
class CStatusBar;
class CToolBar;
class QAction;
class QMenu;
class QTimer;
struct CLockKeyState;

// The main frame: menu, toolbar, status bar with the command prompts and the lock keys, the
// Life Rules panel docked on the left and the Population plot, hidden at first. Takes
// pattern files dropped on it.
class CMainFrame : public CFrameWnd, public COstrelDocHost
{
    Q_OBJECT

public:
    CMainFrame();

    int OnCreate() override;
    // A command that works on the slide first waits for the view's tick in flight and holds
    // the next ones until it is done, file and configuration dialogs included.
    bool OnCmdMsg(int id, CCmdCode code, CCmdUI* ui) override;

    CRulesPanel* GetRulesPanel() const override;
    void SetMessageText(const QString& text) override;

    // A command or a tick failed: the simulation stops, the picture shows the slide as the
    // failure left it, and the user is told; short of memory, in those words.
    void OnCommandFailed(int id, const std::exception& error) override;

    // The lock-key panes show their key's name while it is on; with no state known, they
    // are empty.
    void ShowLockKeys(const std::optional<CLockKeyState>& state);
    // The bars' places and visibility, kept in the profile apart from the settings.
    void SaveWindowState() const;
    bool RestoreWindowState();
    // The files a drop opens: pattern files, by extension.
    static bool IsPatternFile(const QString& path);

    CDialogBar* m_wndRulesPanel = nullptr;
    CDialogBar* m_wndPopulation = nullptr;
    CStatusBar* m_wndStatusBar = nullptr;
    CToolBar* m_wndToolBar = nullptr;

    static constexpr int WINDOW_STATE_VERSION = 1;
    static constexpr int LOCK_KEY_POLL_MS = 200;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    bool CreateToolBars();
    bool CreateStatusBar();
    bool CreateDockWindows();
    QAction* MakeAction(int id, bool checkable);
    void AddMenuItem(QMenu* menu, int id);
    // Runs `work` with the view's ticks finished and held.
    template <typename TWork>
    auto WithTicksHeld(TWork work);

    QTimer* m_lockKeyTimer = nullptr;
};
