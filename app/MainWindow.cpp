// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindow.h"

#include "AboutDialog.h"
#include "ConfigDialog.h"
#include "Document.h"
#include "Images.h"
#include "KnownRules.h"
#include "LockKeys.h"
#include "PictureFile.h"
#include "PopulationPlot.h"
#include "RulesPanel.h"
#include "SlideView.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <new>

namespace
{
// Enough for the message box that tells of a failure for want of memory.
constexpr std::size_t MEMORY_RESERVE = 4 << 20;

const char* const LOCK_KEY_NAMES[] = {QT_TRANSLATE_NOOP("MainWindow", "CAP"),
                                      QT_TRANSLATE_NOOP("MainWindow", "NUM"),
                                      QT_TRANSLATE_NOOP("MainWindow", "SCRL")};

// The toolbar's images, in the order of its buttons.
enum ToolbarImageIndex
{
    StartImage,
    StepImage,
    StopImage,
    ConfigImage,
    EraseImage,
    FillImage,
    RandomImage,
    Preset2DImage,
    Preset3DImage,
    ZoomOutImage,
    ZoomInImage,
    AboutImage,
};

QIcon toolbarIcon(int index)
{
    return QIcon(QPixmap::fromImage(ToolbarImage(index)));
}

// The suffix a name filter such as "3D Life patterns (*.rle3)" stands for; empty for "*".
QString filterSuffix(const QString& filter)
{
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return QString();
    int end = star + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber())
        ++end;
    return filter.mid(star + 2, end - star - 2);
}

// A name typed without a suffix gets the chosen type's before the dialog asks whether to
// replace a file of that name.
void addSuffixOfChosenFilter(QFileDialog& dialog)
{
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter)
                     { dialog.setDefaultSuffix(filterSuffix(filter)); });
}

QString failureText(std::exception_ptr error, bool tick)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::bad_alloc&)
    {
        return tick ? MainWindow::tr("Not enough memory to continue the simulation.")
                    : MainWindow::tr("Not enough memory to carry out the command.");
    }
    catch (const std::exception& failure)
    {
        return QString::fromLocal8Bit(failure.what());
    }
    catch (...)
    {
    }
    return MainWindow::tr("The command failed.");
}

// The dialog edits the limits as unsigned numbers; the slide keeps them signed, so a limit of
// 2^31 or more becomes negative there, which switches it off.
ConfigValues toConfigValues(const SettingsValues& settings)
{
    ConfigValues values;
    values.speed = settings.speed;
    values.sizeX = settings.sizeX;
    values.sizeY = settings.sizeY;
    values.sizeZ = settings.sizeZ;
    values.drawStyle = settings.drawStyle;
    values.farColor = settings.farColor;
    values.nearColor = settings.nearColor;
    values.respawnBelow = static_cast<decltype(values.respawnBelow)>(
        static_cast<std::uint32_t>(settings.respawnBelow));
    values.birthCap =
        static_cast<decltype(values.birthCap)>(static_cast<std::uint32_t>(settings.birthCap));
    return values;
}

SettingsValues toSettingsValues(const ConfigValues& values)
{
    SettingsValues settings;
    settings.speed = static_cast<std::int32_t>(values.speed);
    settings.sizeX = static_cast<std::int32_t>(values.sizeX);
    settings.sizeY = static_cast<std::int32_t>(values.sizeY);
    settings.sizeZ = static_cast<std::int32_t>(values.sizeZ);
    settings.drawStyle = static_cast<std::int32_t>(values.drawStyle);
    settings.farColor = static_cast<std::uint32_t>(values.farColor);
    settings.nearColor = static_cast<std::uint32_t>(values.nearColor);
    settings.respawnBelow =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(values.respawnBelow));
    settings.birthCap = static_cast<std::int32_t>(static_cast<std::uint32_t>(values.birthCap));
    return settings;
}

// The pattern files a drop carries, local files only.
QStringList droppedPatternFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && MainWindow::isPatternFile(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}
} // namespace

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    m_memoryReserve.reset(new (std::nothrow) char[MEMORY_RESERVE]);
    m_document = new Document(this);
    m_view = new SlideView(m_document, this);
    m_view->setObjectName(QStringLiteral("SlideView"));
    // The first focus goes to the picture, where a stray key changes nothing.
    m_view->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(m_view);
    setAcceptDrops(true);

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createDockWindows();

    connect(m_document, &Document::titleChanged, this, &MainWindow::updateTitle);
    connect(m_view, &SlideView::failed, this, &MainWindow::reportFailure);

    // Within the screen, whatever its pixel ratio, with room for the window's frame.
    resize(FIRST_SIZE.boundedTo(screen()->availableGeometry().size() * 0.9));
    restoreState(m_document->settings().windowState(), WINDOW_STATE_VERSION);
    m_document->newDocument();
    m_view->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::createActions()
{
    const auto make = [this](QAction*& action, const QString& name, const QString& text,
                             const QString& prompt, int image = -1)
    {
        action = new QAction(text, this);
        action->setObjectName(name);
        action->setStatusTip(prompt);
        if (image >= 0)
            action->setIcon(toolbarIcon(image));
    };

    make(m_startAct, QStringLiteral("start"), tr("Start"), tr("Starts the simulation"), StartImage);
    connect(m_startAct, &QAction::triggered, m_view, &SlideView::start);
    make(m_stepAct, QStringLiteral("step"), tr("Step"), tr("Steps one turn of simulation"),
         StepImage);
    connect(m_stepAct, &QAction::triggered, this, [this] { onSlide([this] { m_view->step(); }); });
    make(m_stopAct, QStringLiteral("stop"), tr("Stop"), tr("Stops the simulation"), StopImage);
    connect(m_stopAct, &QAction::triggered, m_view, &SlideView::stop);

    make(m_eraseAct, QStringLiteral("erase"), tr("Erase"), tr("Erases the entire slide"),
         EraseImage);
    connect(m_eraseAct, &QAction::triggered, this,
            [this] { onSlide([this] { m_document->erase(); }); });
    make(m_fillAct, QStringLiteral("fill"), tr("Fill"),
         tr("Fills the slide with a solid block of cells"), FillImage);
    connect(m_fillAct, &QAction::triggered, this,
            [this] { onSlide([this] { m_document->fill(); }); });
    make(m_randomAct, QStringLiteral("random"), tr("Random"),
         tr("Places random cells onto the slide"), RandomImage);
    connect(m_randomAct, &QAction::triggered, this,
            [this] { onSlide([this] { m_document->randomize(); }); });
    make(m_configAct, QStringLiteral("config"), tr("Config..."), tr("Change the configuration"),
         ConfigImage);
    connect(m_configAct, &QAction::triggered, this, [this] { onSlide([this] { configure(); }); });

    make(m_newAct, QStringLiteral("new"), tr("New"), tr("Create a new document"));
    m_newAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_newAct, &QAction::triggered, this,
            [this] { onSlide([this] { m_document->newDocument(); }); });
    addAction(m_newAct); // keys only: no menu item
    make(m_openAct, QStringLiteral("open"), tr("&Open..."), tr("Open an existing document"));
    m_openAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openAct, &QAction::triggered, this, [this] { onSlide([this] { open(); }); });
    make(m_saveAct, QStringLiteral("save"), tr("&Save"), tr("Save the active document"));
    m_saveAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveAct, &QAction::triggered, this, [this] { onSlide([this] { save(); }); });
    make(m_saveAsAct, QStringLiteral("saveAs"), tr("Save &As..."),
         tr("Save the active document with a new name"));
    m_saveAsAct->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_saveAsAct, &QAction::triggered, this, [this] { onSlide([this] { saveAs(); }); });
    make(m_savePictureAct, QStringLiteral("savePicture"), tr("Save &Picture..."),
         tr("Save the picture of the slide, overlay included, as a PNG or JPEG image"));
    connect(m_savePictureAct, &QAction::triggered, this,
            [this] { onSlide([this] { savePicture(); }); });
    make(m_exitAct, QStringLiteral("exit"), tr("E&xit"),
         tr("Quit the application; prompts to save documents"));
    connect(m_exitAct, &QAction::triggered, this, &QWidget::close);

    make(m_autoSpinAct, QStringLiteral("autoSpin"), tr("Auto Spin"),
         tr("Spins the slide on its x,y,z axises"));
    m_autoSpinAct->setCheckable(true);
    m_autoSpinAct->setChecked(m_view->autoSpin());
    connect(m_autoSpinAct, &QAction::toggled, m_view, &SlideView::setAutoSpin);
    connect(m_view, &SlideView::autoSpinChanged, m_autoSpinAct, &QAction::setChecked);
    make(m_autoSpawnAct, QStringLiteral("autoSpawn"), tr("Auto Spawn"),
         tr("When cells drop below a certain threshold, more cells are added"));
    m_autoSpawnAct->setCheckable(true);
    m_autoSpawnAct->setChecked(m_view->autoSpawn());
    connect(m_autoSpawnAct, &QAction::toggled, m_view, &SlideView::setAutoSpawn);
    connect(m_view, &SlideView::autoSpawnChanged, m_autoSpawnAct, &QAction::setChecked);

    make(m_aboutAct, QStringLiteral("about"), tr("&About Ostrel..."),
         tr("Display program information, version number and copyright"), AboutImage);
    m_aboutAct->setToolTip(tr("About"));
    connect(m_aboutAct, &QAction::triggered, this, &MainWindow::about);
    make(m_preset2DAct, QStringLiteral("preset2D"), tr("2D"),
         tr("Creates a 2D slide with original rules"), Preset2DImage);
    connect(m_preset2DAct, &QAction::triggered, this,
            [this] { onSlide([this] { m_document->applyPreset(false); }); });
    make(m_preset3DAct, QStringLiteral("preset3D"), tr("3D"),
         tr("Creates a 3D slide with 3D rules"), Preset3DImage);
    connect(m_preset3DAct, &QAction::triggered, this,
            [this] { onSlide([this] { m_document->applyPreset(true); }); });
    make(m_zoomOutAct, QStringLiteral("zoomOut"), tr("Zoom Out"), tr("Zooms the slide out"),
         ZoomOutImage);
    connect(m_zoomOutAct, &QAction::triggered, m_view, &SlideView::zoomOut);
    make(m_zoomInAct, QStringLiteral("zoomIn"), tr("Zoom In"), tr("Zooms the slide in"),
         ZoomInImage);
    connect(m_zoomInAct, &QAction::triggered, m_view, &SlideView::zoomIn);
}

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addActions({m_startAct, m_stepAct, m_stopAct});
    file->addSeparator();
    file->addActions({m_eraseAct, m_fillAct, m_randomAct, m_configAct});
    file->addSeparator();
    file->addActions({m_openAct, m_saveAct, m_saveAsAct, m_savePictureAct});
    file->addSeparator();
    file->addAction(m_exitAct);

    // The bars' items are added with the bars.
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addActions({m_autoSpinAct, m_autoSpawnAct});
    view->addSeparator();

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(m_aboutAct);
}

void MainWindow::createToolBar()
{
    m_toolBar = new QToolBar(tr("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setIconSize(QSize(TOOLBAR_IMAGE_WIDTH, TOOLBAR_IMAGE_HEIGHT));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->addActions({m_startAct, m_stepAct, m_stopAct});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_configAct);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_eraseAct, m_fillAct, m_randomAct});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_preset2DAct, m_preset3DAct});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_zoomOutAct, m_zoomInAct});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_aboutAct);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // A tool button takes its action's text as its tool tip: only About has one of its own.
    for (QAction* action : m_toolBar->actions())
        if (!action->isSeparator() && action != m_aboutAct)
            m_toolBar->widgetForAction(action)->installEventFilter(this);

    m_toolBarAct = m_toolBar->toggleViewAction();
    m_toolBarAct->setObjectName(QStringLiteral("toggleToolBar"));
    m_toolBarAct->setText(tr("&Toolbar"));
    m_toolBarAct->setStatusTip(tr("Show or hide the toolbar"));
    m_toolBarAct->setToolTip(tr("Toggle ToolBar"));
    menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(m_toolBarAct);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_messagePane = new QLabel(tr("Ready"), bar);
    bar->addWidget(m_messagePane, 1);
    // A prompt has gone: the message pane returns to the idle message.
    connect(bar, &QStatusBar::messageChanged, this,
            [this](const QString& message)
            {
                if (message.isEmpty())
                    m_messagePane->setText(tr("Ready"));
            });
    for (int i = 0; i < 3; ++i)
    {
        // The panes keep the width of their names, then show them only while the key is on.
        m_lockPanes[i] = new QLabel(bar);
        m_lockPanes[i]->setAlignment(Qt::AlignCenter);
        m_lockPanes[i]->setMinimumWidth(
            m_lockPanes[i]->fontMetrics().horizontalAdvance(tr(LOCK_KEY_NAMES[i])) + 8);
        bar->addPermanentWidget(m_lockPanes[i]);
    }
    const std::optional<LockKeyState> state = readLockKeys();
    showLockKeys(state);
    if (state)
    {
        m_lockKeyTimer = new QTimer(this);
        connect(m_lockKeyTimer, &QTimer::timeout, this, [this] { showLockKeys(readLockKeys()); });
        m_lockKeyTimer->start(LOCK_KEY_POLL_MS);
    }

    m_statusBarAct = new QAction(tr("&Status Bar"), this);
    m_statusBarAct->setObjectName(QStringLiteral("toggleStatusBar"));
    m_statusBarAct->setStatusTip(tr("Show or hide the status bar"));
    m_statusBarAct->setToolTip(tr("Toggle StatusBar"));
    m_statusBarAct->setCheckable(true);
    m_statusBarAct->setChecked(true);
    connect(m_statusBarAct, &QAction::toggled, bar, &QWidget::setVisible);
    menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(m_statusBarAct);
}

void MainWindow::createDockWindows()
{
    QMenu* viewMenu = menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"));

    m_rulesDock = new QDockWidget(tr("Life Rules"), this);
    m_rulesDock->setObjectName(QStringLiteral("LifeRules"));
    m_rulesDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_rulesPanel = new RulesPanel(m_rulesDock);
    m_rulesDock->setWidget(m_rulesPanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_rulesDock);
    connect(m_rulesPanel, &RulesPanel::commitRequested, this,
            [this] { onSlide([this] { commitRules(); }); });
    // A hidden panel is filled too: it shows the rules when it comes back.
    connect(m_document, &Document::rulesChanged, m_rulesPanel, &RulesPanel::setRules);
    m_rulesAct = m_rulesDock->toggleViewAction();
    m_rulesAct->setObjectName(QStringLiteral("toggleLifeRules"));
    m_rulesAct->setText(tr("&Life Rules"));
    m_rulesAct->setStatusTip(tr("Show or hide Life Rules"));
    m_rulesAct->setToolTip(tr("Toggle Life Rules"));
    viewMenu->addAction(m_rulesAct);

    m_populationDock = new QDockWidget(tr("Population"), this);
    m_populationDock->setObjectName(QStringLiteral("Population"));
    m_plot = new PopulationPlot(m_populationDock);
    m_plot->setHistory(&m_view->history());
    connect(m_view, &SlideView::historyChanged, m_plot, qOverload<>(&QWidget::update));
    m_populationDock->setWidget(m_plot);
    addDockWidget(Qt::BottomDockWidgetArea, m_populationDock);
    m_populationDock->hide();
    m_populationAct = m_populationDock->toggleViewAction();
    m_populationAct->setObjectName(QStringLiteral("togglePopulation"));
    m_populationAct->setText(tr("&Population"));
    m_populationAct->setStatusTip(
        tr("Show or hide the plot of the population and of births, stable cells and deaths"));
    m_populationAct->setToolTip(tr("Toggle Population"));
    viewMenu->addAction(m_populationAct);
}

void MainWindow::onSlide(const std::function<void()>& command)
{
    try
    {
        SlideView::TickHold hold(*m_view);
        command();
    }
    catch (...)
    {
        reportFailure(std::current_exception(), false);
    }
}

void MainWindow::reportFailure(std::exception_ptr error, bool tick)
{
    // What is kept back goes first, so that telling the user does not fail for want of it.
    m_memoryReserve.reset();
    m_view->stop();
    try
    {
        m_view->render();
        m_view->repaint();
    }
    catch (...)
    {
        // The picture may fail for want of the same memory; the message still goes out.
    }
    showMessage(failureText(error, tick));
    m_memoryReserve.reset(new (std::nothrow) char[MEMORY_RESERVE]);
}

void MainWindow::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, tr("Ostrel"), text, QMessageBox::Ok, this);
    box.exec();
}

QString MainWindow::statusText() const
{
    const QString prompt = statusBar()->currentMessage();
    return prompt.isEmpty() ? m_messagePane->text() : prompt;
}

void MainWindow::showStatusText(const QString& text)
{
    m_messagePane->setText(text);
}

QLabel* MainWindow::statusPane(int index) const
{
    if (index == 0)
        return m_messagePane;
    return index >= 1 && index <= 3 ? m_lockPanes[index - 1] : nullptr;
}

void MainWindow::showLockKeys(const std::optional<LockKeyState>& state)
{
    const bool on[] = {state && state->caps, state && state->num, state && state->scroll};
    for (int i = 0; i < 3; ++i)
        m_lockPanes[i]->setText(on[i] ? tr(LOCK_KEY_NAMES[i]) : QString());
}

void MainWindow::updateTitle()
{
    setWindowTitle(m_document->title() + QStringLiteral(" - ") + tr("Ostrel"));
}

void MainWindow::configure()
{
    m_view->stop();
    m_view->setZoom(2.0);
    ConfigDialog dialog(this);
    dialog.setValues(toConfigValues(m_document->settingsValues()));
    if (dialog.exec() == QDialog::Accepted)
    {
        m_document->configure(toSettingsValues(dialog.values()));
        QString error;
        if (!m_document->saveSettings(&error))
            showMessage(error + QLatin1Char('\n') +
                        tr("The new settings stay in use until the program ends."));
    }
    // Also after Cancel: the picture at the new zoom. The timer stays stopped until Start.
    m_view->refresh();
}

void MainWindow::commitRules()
{
    CRules rules;
    CRuleError error;
    if (!m_rulesPanel->commitRules(rules, error))
    {
        m_rulesPanel->markRuleError(error);
        showStatusText(m_rulesPanel->ruleErrorText(error));
        return;
    }
    // A preset chosen by name does all that its command does: the box and the zoom too.
    switch (m_rulesPanel->chosenPreset())
    {
    case RulePreset::Preset2D:
        m_document->applyPreset(false);
        break;
    case RulePreset::Preset3D:
        m_document->applyPreset(true);
        break;
    case RulePreset::None:
        m_document->setRules(rules);
        break;
    }
    showStatusText(tr("Rules have been updated!"));
}

bool MainWindow::openFile(const QString& path)
{
    return openLocalFile(QFile::encodeName(path));
}

bool MainWindow::openLocalFile(const QByteArray& path)
{
    QString error;
    if (m_document->openLocal(path, &error))
        return true;
    showMessage(error);
    return false;
}

void MainWindow::open()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open"), QString(), Document::fileFilters().join(QStringLiteral(";;")));
    if (!path.isEmpty())
        openFile(path);
}

bool MainWindow::save()
{
    const QByteArray path = m_document->localFilePath();
    if (path.isEmpty())
        return saveAs();
    QString error;
    if (m_document->saveLocal(path, &error))
        return true;
    showMessage(error);
    return false;
}

bool MainWindow::saveAs()
{
    const QString path = m_document->filePath();
    const QStringList filters = Document::fileFilters();
    QFileDialog dialog(this, tr("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
    if (!path.isEmpty())
        dialog.setDirectory(QFileInfo(path).absolutePath());
    dialog.selectFile(path.isEmpty() ? m_document->title() : QFileInfo(path).fileName());
    dialog.setNameFilters(filters);
    for (const QString& filter : filters)
        if (!path.isEmpty() && filterSuffix(filter) == QFileInfo(path).suffix())
            dialog.selectNameFilter(filter);
    addSuffixOfChosenFilter(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveTo(dialog.selectedFiles().constFirst());
}

bool MainWindow::saveTo(const QString& path)
{
    QString error;
    if (m_document->save(path, &error))
        return true;
    showMessage(error);
    return false;
}

void MainWindow::savePicture()
{
    // The picture of the moment of the command, whatever the run does while the user types.
    const QImage picture = m_view->picture();
    if (picture.isNull())
        return;
    QFileDialog dialog(this, tr("Save Picture"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({tr("PNG image (*.png)"), tr("JPEG image (*.jpg *.jpeg)")});
    dialog.selectFile(tr("slide.png"));
    addSuffixOfChosenFilter(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    if (!writePicture(picture, dialog.selectedFiles().constFirst(), &error))
        showMessage(error);
}

void MainWindow::about()
{
    // The simulation stays stopped after the box.
    m_view->stop();
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    SlideView::TickHold hold(*m_view);
    m_view->stop();
    // The bars' places and visibility, kept in the profile apart from the settings.
    m_document->settings().saveWindowState(saveState(WINDOW_STATE_VERSION));
    QMainWindow::closeEvent(event);
}

bool MainWindow::isPatternFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("rle3") || suffix == QStringLiteral("rle");
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedPatternFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedPatternFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // One document at a time: the first pattern file of the drop.
    onSlide([&] { openFile(files.front()); });
}
