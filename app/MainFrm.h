#pragma once

#include "DocumentHost.h"
#include "FrameWnd.h"

class CDialogBar;
class CStatusBar;
class CToolBar;
class QAction;
class QMenu;

// The main frame: menu, toolbar, status bar with the command prompts, and the Life Rules
// panel docked on the left.
class CMainFrame : public CFrameWnd, public COstrelDocHost
{
public:
    CMainFrame();

    int OnCreate() override;

    CRulesPanel* GetRulesPanel() const override;
    void SetMessageText(const QString& text) override;
    bool PreCreateWindow() override;

    CDialogBar* m_wndRulesPanel = nullptr;
    CStatusBar* m_wndStatusBar = nullptr;
    CToolBar* m_wndToolBar = nullptr;

private:
    void CreateActions();
    void CreateMenus();
    bool CreateToolBars();
    bool CreateStatusBar();
    bool CreateDockWindows();
    QAction* MakeAction(int id, bool checkable);
    void AddMenuItem(QMenu* menu, int id);
};
