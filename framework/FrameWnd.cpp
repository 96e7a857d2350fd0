// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrameWnd.h"

#include "ControlBars.h"
#include "Document.h"
#include "MessageBox.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <stdexcept>

namespace
{
// Routes commands and keeps the actions and bars that reflect them up to date. Running a command
// and refreshing its action both go through OnCmdMsg, which tries the active view, the frame's own
// table and the application until one answers true. SendCommand refreshes every registered action
// afterwards, so enabled and checked states follow what the handler changed. Bars are looked up by
// the id of the command that toggles them, which lets one pair of handlers serve both the toolbar
// and the status bar.
const Qt::DockWidgetArea DOCK_AREAS[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                         Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea};
} // namespace

CFrameWnd::CFrameWnd()
{
    AddCommandTable({
        CommandEx(ID_VIEW_TOOLBAR, [this](int id) { return OnBarCheck(id); }),
        CommandUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) { OnUpdateControlBarMenu(ui); }),
        CommandEx(ID_VIEW_STATUS_BAR, [this](int id) { return OnBarCheck(id); }),
        CommandUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { OnUpdateControlBarMenu(ui); }),
    });
}

CFrameWnd::~CFrameWnd()
{
    // Cleared only when it points to this frame, so that it never dangles and another main window
    // stays registered.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

bool CFrameWnd::LoadFrame()
{
    return OnCreate() != -1;
}

void CFrameWnd::SetActiveView(CView* view)
{
    m_activeView = view;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

bool CFrameWnd::OnCmdMsg(int id, CCmdCode code, CCmdUI* ui)
{
    if (m_activeView && m_activeView->OnCmdMsg(id, code, ui))
        return true;
    // The qualified call searches this frame's own table; an unqualified one would enter this
    // override again without end.
    if (CCmdTarget::OnCmdMsg(id, code, ui))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, ui);
}

bool CFrameWnd::SendCommand(int id)
{
    bool handled = false;
    try
    {
        // The order of the handlers below matters: CResourceException is itself a std::exception,
        // and caught as one it would be reported to the user a second time.
        handled = OnCmdMsg(id, CCmdCode::Execute, nullptr);
    }
    catch (const CResourceException&)
    {
        // The operation was abandoned; its handler has already told the user.
        handled = true;
    }
    catch (const std::exception& error)
    {
        handled = true;
        OnCommandFailed(id, error);
    }
    catch (...)
    {
        handled = true;
        OnCommandFailed(
            id, std::runtime_error(
                    QCoreApplication::translate("CFrameWnd", "The command failed.").toStdString()));
    }
    // Runs after a failed command too, since the handler may have changed state before it threw.
    UpdateAllCmdUI();
    return handled;
}

void CFrameWnd::OnCommandFailed(int id, const std::exception& error)
{
    Q_UNUSED(id);
    AfxMessageBox(AfxExceptionText(error));
}

void CFrameWnd::AddCommandAction(QAction* action, int id)
{
    action->setData(id);
    // A second action under the same id replaces the first here, and UpdateAllCmdUI then no longer
    // reaches the first, though it still sends the command.
    m_actions[id] = action;
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
}

QAction* CFrameWnd::GetCommandAction(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CFrameWnd::UpdateCmdUI(QAction* action)
{
    // The id is the one AddCommandAction stored in the action. An update handler settles the state
    // itself; without one, a Probe along the same route decides, and the item is enabled when some
    // target answers true.
    const int id = action->data().toInt();
    CCmdUI ui(id);
    try
    {
        // A command that no table handles is shown disabled.
        if (!OnCmdMsg(id, CCmdCode::Update, &ui))
            ui.Enable(OnCmdMsg(id, CCmdCode::Probe, nullptr));
    }
    catch (...)
    {
        return; // an update handler that fails leaves the item as it was
    }
    action->setEnabled(ui.m_enabled);
    if (action->isCheckable())
        action->setChecked(ui.m_checked);
}

void CFrameWnd::UpdateAllCmdUI()
{
    for (const auto& [id, action] : m_actions)
        UpdateCmdUI(action);
}

void CFrameWnd::WatchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu]
            {
                // The list is read at each opening, so items added after WatchMenu are covered.
                // Actions whose id is not registered, such as submenu entries without data, are
                // left alone.
                for (QAction* action : menu->actions())
                    if (!action->isSeparator() && m_actions.count(action->data().toInt()))
                        UpdateCmdUI(action);
            });
}

void CFrameWnd::RegisterControlBar(int id, QWidget* bar)
{
    m_bars[id] = bar;
}

QWidget* CFrameWnd::GetControlBar(int id) const
{
    const auto it = m_bars.find(id);
    return it == m_bars.end() ? nullptr : it->second;
}

void CFrameWnd::ShowControlBar(QWidget* bar, bool show)
{
    bar->setVisible(show);
}

bool CFrameWnd::OnBarCheck(int id)
{
    QWidget* bar = GetControlBar(id);
    if (!bar)
        return false;
    // isHidden() tells whether the bar itself was hidden, while isVisible() would also be false
    // for a shown bar inside a frame that is not on screen.
    ShowControlBar(bar, bar->isHidden());
    return true;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI& ui)
{
    QWidget* bar = GetControlBar(ui.m_nID);
    if (!bar)
    {
        // Without a registered bar there is nothing to toggle, so the item is unchecked and
        // disabled.
        ui.SetCheck(0);
        ui.Enable(false);
        return;
    }
    ui.SetCheck(!bar->isHidden());
}

void CFrameWnd::DockControlBar(CToolBar* bar, Qt::ToolBarArea area)
{
    addToolBar(bar->isAreaAllowed(area) ? area : Qt::TopToolBarArea, bar);
}

void CFrameWnd::DockControlBar(CDialogBar* bar, Qt::DockWidgetArea area)
{
    // Docking at a side the bar does not allow would succeed: keep it to its own sides.
    if (!bar->isAreaAllowed(area))
    {
        // Sides are tried in the order left, right, top, bottom: a bar allowing only right and
        // bottom, asked to dock left, goes right. If none is allowed, the requested area stands.
        for (Qt::DockWidgetArea allowed : DOCK_AREAS)
        {
            if (bar->isAreaAllowed(allowed))
            {
                area = allowed;
                break;
            }
        }
    }
    addDockWidget(area, bar);
}

CStatusBar* CFrameWnd::GetMessageBar() const
{
    // Null both when no bar has this id and when the registered one is of another type.
    return dynamic_cast<CStatusBar*>(GetControlBar(ID_VIEW_STATUS_BAR));
}

QWidget* CFrameWnd::GetDialogBarContent(int barId) const
{
    auto* bar = dynamic_cast<CDialogBar*>(GetControlBar(barId));
    return bar ? bar->GetContent() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle()
{
    const CWinApp* app = AfxGetApp();
    const QString appTitle = app ? app->m_pszAppName : QString();
    // CDocument::SetTitle calls this on the frames of its views, so a rename on saving shows in
    // the caption at once.
    const CDocument* doc = GetActiveDocument();
    if (doc && !doc->GetTitle().isEmpty())
        setWindowTitle(doc->GetTitle() + QStringLiteral(" - ") + appTitle);
    else
        setWindowTitle(appTitle);
}
