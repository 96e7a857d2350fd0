#include "MainFrm.h"

#include "CommandIds.h"
#include "CommandStrings.h"
#include "ControlBars.h"
#include "Images.h"
#include "RulesPanel.h"
#include "StandardIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

namespace
{
constexpr int SEPARATOR = 0;

// The toolbar's slots, separators included, in order.
constexpr int TOOLBAR_SLOTS[] = {
    ID_SIM_START,   ID_SIM_STEP,      ID_SIM_STOP,     SEPARATOR, ID_CONFIG,    SEPARATOR,
    ID_SLIDE_ERASE, ID_SLIDE_FILL,    ID_SLIDE_RANDOM, SEPARATOR, ID_SLIDE_2D,  ID_SLIDE_3D,
    SEPARATOR,      ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN, SEPARATOR, ID_APP_ABOUT,
};

// The commands that only keys reach, with their keys.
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
} // namespace

CMainFrame::CMainFrame()
{
    AddCommandTable({
        CommandEx(ID_VIEW_LIFE_RULES, [this](int id) { return OnBarCheck(id); }),
        CommandUpdate(ID_VIEW_LIFE_RULES, [this](CCmdUI& ui) { OnUpdateControlBarMenu(ui); }),
    });
}

bool CMainFrame::PreCreateWindow()
{
    return CFrameWnd::PreCreateWindow();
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
    return 0;
}

QAction* CMainFrame::MakeAction(int id, bool checkable)
{
    const CCommandString* strings = FindCommandString(id);
    auto* action = new QAction(QString::fromUtf8(strings ? strings->menuText : ""), this);
    if (strings)
    {
        action->setStatusTip(QString::fromUtf8(strings->prompt));
        if (*strings->toolTip)
            action->setToolTip(QString::fromUtf8(strings->toolTip));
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
                   ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN})
        MakeAction(id, false);
    for (int id : {ID_VIEW_AUTO_SPIN, ID_VIEW_AUTO_SPAWN, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,
                   ID_VIEW_LIFE_RULES})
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
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    for (int id : {ID_SIM_START, ID_SIM_STEP, ID_SIM_STOP, SEPARATOR, ID_SLIDE_ERASE, ID_SLIDE_FILL,
                   ID_SLIDE_RANDOM, ID_CONFIG, SEPARATOR, ID_APP_EXIT})
        AddMenuItem(file, id);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    for (int id : {ID_VIEW_AUTO_SPIN, ID_VIEW_AUTO_SPAWN, SEPARATOR, ID_VIEW_TOOLBAR,
                   ID_VIEW_STATUS_BAR, ID_VIEW_LIFE_RULES})
        AddMenuItem(view, id);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddMenuItem(help, ID_APP_ABOUT);
    for (QMenu* menu : {file, view, help})
        WatchMenu(menu);
}

bool CMainFrame::CreateToolBars()
{
    m_wndToolBar = new CToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_wndToolBar->setWindowTitle(QStringLiteral("Toolbar"));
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
    return true;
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
    m_wndRulesPanel->setWindowTitle(QStringLiteral("Life Rules"));
    m_wndRulesPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* panel = new CRulesPanel(m_wndRulesPanel);
    connect(panel, &CRulesPanel::CommandSent, this, [this](int id) { SendCommand(id); });
    m_wndRulesPanel->SetContent(panel);
    RegisterControlBar(ID_VIEW_LIFE_RULES, m_wndRulesPanel);
    DockControlBar(m_wndRulesPanel, Qt::LeftDockWidgetArea);
    return true;
}
