// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainFrm.h"

#include "CommandIds.h"
#include "CommandStrings.h"
#include "ControlBars.h"
#include "Images.h"
#include "LockKeys.h"
#include "MessageBox.h"
#include "OstrelView.h"
#include "PopulationPlot.h"
#include "RulesPanel.h"
#include "StandardIds.h"
#include "WinApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <new>

namespace
{
constexpr int SEPARATOR = 0;

// The toolbar's slots, separators included, in order.
constexpr int TOOLBAR_SLOTS[] = {
    ID_SIM_START,   ID_SIM_STEP,      ID_SIM_STOP,     SEPARATOR, ID_CONFIG,    SEPARATOR,
    ID_SLIDE_ERASE, ID_SLIDE_FILL,    ID_SLIDE_RANDOM, SEPARATOR, ID_SLIDE_2D,  ID_SLIDE_3D,
    SEPARATOR,      ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN, SEPARATOR, ID_APP_ABOUT,
};

// The commands with keys, with their keys.
struct CAccelerator
{
    int id;
    QList<QKeySequence> keys;
};

const QList<CAccelerator>& Accelerators()
{
    static const QList<CAccelerator> table = {
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_FILE_SAVE_AS, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {ID_EDIT_UNDO,
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_CUT,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
        {ID_PREV_PANE, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
    };
    return table;
}

int ToolbarImageIndex(int id)
{
    int index = 0;
    for (int slot : TOOLBAR_SLOTS)
    {
        if (slot == id)
            return index;
        if (slot != SEPARATOR)
            ++index;
    }
    return -1;
}

// The pane and the state of its key, in the order of the status bar.
constexpr int LOCK_KEY_PANES[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

const QString WINDOW_STATE_KEY = QStringLiteral("Window/State");

// The pattern files a drop carries, local files only.
QStringList DroppedPatternFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && CMainFrame::IsPatternFile(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}
} // namespace

CMainFrame::CMainFrame()
{
    AddCommandTable({
        CommandEx(ID_VIEW_LIFE_RULES, [this](int id) { return OnBarCheck(id); }),
        CommandUpdate(ID_VIEW_LIFE_RULES, [this](CCmdUI& ui) { OnUpdateControlBarMenu(ui); }),
        CommandEx(ID_VIEW_POPULATION, [this](int id) { return OnBarCheck(id); }),
        CommandUpdate(ID_VIEW_POPULATION, [this](CCmdUI& ui) { OnUpdateControlBarMenu(ui); }),
    });
    setAcceptDrops(true);
}

template <typename TWork>
auto CMainFrame::WithTicksHeld(TWork work)
{
    auto* view = dynamic_cast<COstrelView*>(GetActiveView());
    if (!view)
        return work();
    view->FinishTick();
    view->HoldTicks();
    try
    {
        auto result = work();
        view->ReleaseTicks();
        return result;
    }
    catch (...)
    {
        view->ReleaseTicks();
        throw;
    }
}

bool CMainFrame::OnCmdMsg(int id, CCmdCode code, CCmdUI* ui)
{
    if (code != CCmdCode::Execute || COstrelView::LeavesSlideAlone(id))
        return CFrameWnd::OnCmdMsg(id, code, ui);
    return WithTicksHeld([&] { return CFrameWnd::OnCmdMsg(id, code, ui); });
}

int CMainFrame::OnCreate()
{
    if (CFrameWnd::OnCreate() == -1)
        return -1;
    setObjectName(QStringLiteral("MainFrame"));
    resize(960, 680);
    CreateActions();
    CreateMenus();
    if (!CreateToolBars() || !CreateStatusBar() || !CreateDockWindows())
        return -1;
    RestoreWindowState();
    return 0;
}

QAction* CMainFrame::MakeAction(int id, bool checkable)
{
    const CCommandString* strings = FindCommandString(id);
    auto* action = new QAction(strings ? strings->Menu() : QString(), this);
    if (strings)
    {
        action->setStatusTip(strings->Prompt());
        if (*strings->toolTip)
            action->setToolTip(strings->ToolTip());
    }
    action->setCheckable(checkable);
    const int image = ToolbarImageIndex(id);
    if (image >= 0)
        action->setIcon(QIcon(QPixmap::fromImage(ToolbarImage(image))));
    AddCommandAction(action, id);
    return action;
}

void CMainFrame::CreateActions()
{
    for (int id : {ID_SIM_START, ID_SIM_STEP, ID_SIM_STOP, ID_SLIDE_ERASE, ID_SLIDE_FILL,
                   ID_SLIDE_RANDOM, ID_CONFIG, ID_APP_EXIT, ID_APP_ABOUT, ID_SLIDE_2D, ID_SLIDE_3D,
                   ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN, ID_FILE_SAVE_PICTURE})
        MakeAction(id, false);
    for (int id : {ID_VIEW_AUTO_SPIN, ID_VIEW_AUTO_SPAWN, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,
                   ID_VIEW_LIFE_RULES, ID_VIEW_POPULATION})
        MakeAction(id, true);
    for (const CAccelerator& accelerator : Accelerators())
    {
        QAction* action = MakeAction(accelerator.id, false);
        action->setShortcuts(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void CMainFrame::AddMenuItem(QMenu* menu, int id)
{
    if (id == SEPARATOR)
        menu->addSeparator();
    else
        menu->addAction(GetCommandAction(id));
}

void CMainFrame::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    for (int id : {ID_SIM_START, ID_SIM_STEP, ID_SIM_STOP, SEPARATOR, ID_SLIDE_ERASE, ID_SLIDE_FILL,
                   ID_SLIDE_RANDOM, ID_CONFIG, SEPARATOR, ID_FILE_OPEN, ID_FILE_SAVE,
                   ID_FILE_SAVE_AS, ID_FILE_SAVE_PICTURE, SEPARATOR, ID_APP_EXIT})
        AddMenuItem(file, id);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    for (int id : {ID_VIEW_AUTO_SPIN, ID_VIEW_AUTO_SPAWN, SEPARATOR, ID_VIEW_TOOLBAR,
                   ID_VIEW_STATUS_BAR, ID_VIEW_LIFE_RULES, ID_VIEW_POPULATION})
        AddMenuItem(view, id);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    AddMenuItem(help, ID_APP_ABOUT);
    for (QMenu* menu : {file, view, help})
        WatchMenu(menu);
}

bool CMainFrame::CreateToolBars()
{
    m_wndToolBar = new CToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_wndToolBar->setWindowTitle(tr("Toolbar"));
    m_wndToolBar->setIconSize(QSize(TOOLBAR_IMAGE_WIDTH, TOOLBAR_IMAGE_HEIGHT));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int id : TOOLBAR_SLOTS)
    {
        if (id == SEPARATOR)
        {
            m_wndToolBar->addSeparator();
            continue;
        }
        const CCommandString* strings = FindCommandString(id);
        m_wndToolBar->AddButton(GetCommandAction(id), strings && *strings->toolTip);
    }
    RegisterControlBar(AFX_IDW_TOOLBAR, m_wndToolBar);
    DockControlBar(m_wndToolBar, Qt::TopToolBarArea);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new CStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("StatusBar"));
    m_wndStatusBar->SetIndicators({
        {ID_SEPARATOR, LoadString(AFX_IDS_IDLEMESSAGE)},
        {ID_INDICATOR_CAPS, LoadString(ID_INDICATOR_CAPS)},
        {ID_INDICATOR_NUM, LoadString(ID_INDICATOR_NUM)},
        {ID_INDICATOR_SCRL, LoadString(ID_INDICATOR_SCRL)},
    });
    setStatusBar(m_wndStatusBar);
    RegisterControlBar(AFX_IDW_STATUS_BAR, m_wndStatusBar);
    // The panes keep the width of their names, then show them only while the key is on.
    const std::optional<CLockKeyState> state = ReadLockKeys();
    ShowLockKeys(state);
    if (state)
    {
        m_lockKeyTimer = new QTimer(this);
        connect(m_lockKeyTimer, &QTimer::timeout, this, [this] { ShowLockKeys(ReadLockKeys()); });
        m_lockKeyTimer->start(LOCK_KEY_POLL_MS);
    }
    return true;
}

void CMainFrame::OnCommandFailed(int id, const std::exception& error)
{
    // Stopping cannot fail; the picture may, for want of the same memory.
    SendCommand(ID_SIM_STOP);
    if (auto* view = dynamic_cast<COstrelView*>(GetActiveView()))
    {
        try
        {
            view->RenderSlide();
            view->RedrawWindow();
        }
        catch (const std::exception&)
        {
        }
    }
    const bool tick = id == 0 && dynamic_cast<const std::bad_alloc*>(&error);
    AfxMessageBox(tick ? tr("Not enough memory to continue the simulation.")
                       : AfxExceptionText(error));
}

void CMainFrame::ShowLockKeys(const std::optional<CLockKeyState>& state)
{
    const bool on[] = {state && state->caps, state && state->num, state && state->scroll};
    for (int i = 0; i < 3; ++i)
        if (QLabel* pane = m_wndStatusBar->GetPane(i + 1))
            pane->setText(on[i] ? LoadString(LOCK_KEY_PANES[i]) : QString());
}

CRulesPanel* CMainFrame::GetRulesPanel() const
{
    return m_wndRulesPanel ? qobject_cast<CRulesPanel*>(m_wndRulesPanel->GetContent()) : nullptr;
}

void CMainFrame::SetMessageText(const QString& text)
{
    if (CStatusBar* bar = GetMessageBar())
        bar->SetWindowText(text);
}

bool CMainFrame::CreateDockWindows()
{
    m_wndRulesPanel = new CDialogBar(this);
    m_wndRulesPanel->setObjectName(QStringLiteral("LifeRules"));
    m_wndRulesPanel->setWindowTitle(tr("Life Rules"));
    m_wndRulesPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* panel = new CRulesPanel(m_wndRulesPanel);
    connect(panel, &CRulesPanel::CommandSent, this, [this](int id) { SendCommand(id); });
    m_wndRulesPanel->SetContent(panel);
    RegisterControlBar(ID_VIEW_LIFE_RULES, m_wndRulesPanel);
    DockControlBar(m_wndRulesPanel, Qt::LeftDockWidgetArea);

    // The view finds the plot in its frame and feeds it each generation.
    m_wndPopulation = new CDialogBar(this);
    m_wndPopulation->setObjectName(QStringLiteral("Population"));
    m_wndPopulation->setWindowTitle(tr("Population"));
    m_wndPopulation->SetContent(new CPopulationPlot(m_wndPopulation));
    RegisterControlBar(ID_VIEW_POPULATION, m_wndPopulation);
    DockControlBar(m_wndPopulation, Qt::BottomDockWidgetArea);
    m_wndPopulation->hide();
    return true;
}

void CMainFrame::SaveWindowState() const
{
    const CWinApp* app = AfxGetApp();
    if (!app)
        return;
    QSettings settings(app->m_pszRegistryKey, app->m_pszAppName);
    settings.setValue(WINDOW_STATE_KEY, saveState(WINDOW_STATE_VERSION));
}

bool CMainFrame::RestoreWindowState()
{
    const CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    const QSettings settings(app->m_pszRegistryKey, app->m_pszAppName);
    // A missing, foreign or damaged state leaves the bars as they were made.
    return restoreState(settings.value(WINDOW_STATE_KEY).toByteArray(), WINDOW_STATE_VERSION);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    SaveWindowState();
    WithTicksHeld(
        [&]
        {
            CFrameWnd::closeEvent(event);
            return true;
        });
}

bool CMainFrame::IsPatternFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("rle3") || suffix == QStringLiteral("rle");
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPatternFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedPatternFiles(event->mimeData());
    CWinApp* app = AfxGetApp();
    if (files.isEmpty() || !app)
        return;
    event->acceptProposedAction();
    // One document at a time: the first pattern file of the drop.
    WithTicksHeld([&] { return app->OpenDocumentFile(files.front()); });
}
