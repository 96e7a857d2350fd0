// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandIds.h"
#include "ControlBars.h"
#include "DocTemplate.h"
#include "FileDialogAnswer.h"
#include "Images.h"
#include "LockKeys.h"
#include "MainFrm.h"
#include "OstrelApp.h"
#include "OstrelDoc.h"
#include "OstrelView.h"
#include "PopulationPlot.h"
#include "ProgramFixture.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

Q_DECLARE_METATYPE(CLockKeyState)

namespace
{
// Counts the paints of a widget while it lives.
class CPaintCounter : public QObject
{
public:
    explicit CPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int m_count = 0;
};

} // namespace

// The running program: the frame's menu, toolbar, keys, status bar and panel, the About box,
// New and Open, and the picture, all against a profile of the test's own.
class MainFrameTest : public QObject, protected CProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartProgram(); }
    void cleanupTestCase() { StopProgram(); }

    void startsWithCaptionBarsAndReady()
    {
        QCOMPARE(m_frame->windowTitle(), QString("The Game of Life in 3D - Ostrel"));
        QCOMPARE(m_frame->toolBarArea(m_frame->m_wndToolBar), Qt::TopToolBarArea);
        QCOMPARE(m_frame->dockWidgetArea(m_frame->m_wndRulesPanel), Qt::LeftDockWidgetArea);
        QCOMPARE(m_frame->m_wndRulesPanel->allowedAreas(),
                 Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        QVERIFY(m_frame->m_wndToolBar->isFloatable());
        QCOMPARE(m_frame->m_wndToolBar->allowedAreas(), Qt::AllToolBarAreas);
        QVERIFY(m_frame->GetDialogBarContent(ID_VIEW_LIFE_RULES));
        QStringList panes;
        for (int i = 0; i < 4; ++i)
            panes << m_frame->m_wndStatusBar->GetPane(i)->text();
        // Offscreen the lock keys cannot be read: no pane claims a state.
        QCOMPARE(panes, (QStringList{"Ready", "", "", ""}));
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void menuHasItsItemsInOrder()
    {
        QStringList menus;
        for (QAction* menuAction : m_frame->menuBar()->actions())
        {
            QStringList items;
            for (QAction* item : menuAction->menu()->actions())
                items << (item->isSeparator() ? QString("-")
                                              : item->text() + (item->isCheckable() ? "*" : ""));
            menus << menuAction->text() + ": " + items.join(", ");
        }
        QCOMPARE(menus,
                 (QStringList{
                     "&File: Start, Step, Stop, -, Erase, Fill, Random, Config..., -, &Open..., "
                     "&Save, Save &As..., Save &Picture..., -, E&xit",
                     "&View: Auto Spin*, Auto Spawn*, -, &Toolbar*, &Status Bar*, &Life Rules*, "
                     "&Population*",
                     "&Help: &About Ostrel...",
                 }));
    }

    void viewMenuCheckMarksFollowFlagsAndBars()
    {
        QMenu* view = m_frame->menuBar()->actions().at(1)->menu();
        const auto checks = [&]
        {
            view->popup(m_frame->mapToGlobal(QPoint(40, 40)));
            QStringList marks;
            for (QAction* item : view->actions())
                if (item->isCheckable() && item->isChecked())
                    marks << item->text();
            view->hide();
            return marks;
        };
        QCOMPARE(checks(), (QStringList{"Auto Spawn", "&Toolbar", "&Status Bar", "&Life Rules"}));
        m_view->OnViewAutoSpin();
        m_view->OnViewAutoSpawn();
        QCOMPARE(checks(), (QStringList{"Auto Spin", "&Toolbar", "&Status Bar", "&Life Rules"}));
        m_view->OnViewAutoSpin();
        m_view->OnViewAutoSpawn();
    }

    void toolbarHasSeventeenSlots()
    {
        const QList<QAction*> slots_ = m_frame->m_wndToolBar->actions();
        QStringList ids;
        for (QAction* action : slots_)
            ids << (action->isSeparator() ? QString("-") : QString::number(action->data().toInt()));
        const QList<int> expected = {ID_SIM_START,
                                     ID_SIM_STEP,
                                     ID_SIM_STOP,
                                     0,
                                     ID_CONFIG,
                                     0,
                                     ID_SLIDE_ERASE,
                                     ID_SLIDE_FILL,
                                     ID_SLIDE_RANDOM,
                                     0,
                                     ID_SLIDE_2D,
                                     ID_SLIDE_3D,
                                     0,
                                     ID_VIEW_ZOOM_OUT,
                                     ID_VIEW_ZOOM_IN,
                                     0,
                                     ID_APP_ABOUT};
        QStringList expectedIds;
        for (int id : expected)
            expectedIds << (id ? QString::number(id) : QString("-"));
        QCOMPARE(ids, expectedIds);
        QSet<qint64> images;
        for (QAction* action : slots_)
        {
            if (action->isSeparator())
                continue;
            const QImage image = action->icon().pixmap(QSize(16, 15)).toImage();
            QCOMPARE(image.size(), QSize(16, 15));
            images.insert(image.cacheKey()
                              ? qHash(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                                 image.sizeInBytes()))
                              : 0);
        }
        QCOMPARE(images.size(), 12); // twelve different pictures
    }

    void toolbarImagesUseSixteenColours()
    {
        static const QSet<QRgb> palette = {0xff000000, 0xff800000, 0xff008000, 0xff808000,
                                           0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
                                           0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                           0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
        const auto outside = [](const QImage& image)
        {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) != 0 && !palette.contains(image.pixel(x, y)))
                        ++count;
            return count;
        };
        for (int i = 0; i < TOOLBAR_IMAGE_COUNT; ++i)
            QCOMPARE(outside(ToolbarImage(i)), 0);
    }

    void acceleratorsAreBound_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("handled");
        QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << ID_FILE_NEW << true;
        QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << ID_FILE_OPEN << true;
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << ID_FILE_SAVE << true;
        QTest::newRow("Ctrl+Shift+S")
            << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << ID_FILE_SAVE_AS << true;
        QTest::newRow("Ctrl+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z) << ID_EDIT_UNDO << false;
        QTest::newRow("Ctrl+X") << QKeySequence(Qt::CTRL | Qt::Key_X) << ID_EDIT_CUT << false;
        QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C) << ID_EDIT_COPY << false;
        QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V) << ID_EDIT_PASTE << false;
        QTest::newRow("Alt+Backspace")
            << QKeySequence(Qt::ALT | Qt::Key_Backspace) << ID_EDIT_UNDO << false;
        QTest::newRow("Shift+Delete")
            << QKeySequence(Qt::SHIFT | Qt::Key_Delete) << ID_EDIT_CUT << false;
        QTest::newRow("Ctrl+Insert")
            << QKeySequence(Qt::CTRL | Qt::Key_Insert) << ID_EDIT_COPY << false;
        QTest::newRow("Shift+Insert")
            << QKeySequence(Qt::SHIFT | Qt::Key_Insert) << ID_EDIT_PASTE << false;
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << ID_NEXT_PANE << false;
        QTest::newRow("Shift+F6") << QKeySequence(Qt::SHIFT | Qt::Key_F6) << ID_PREV_PANE << false;
    }
    void acceleratorsAreBound()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(int, id);
        QFETCH(bool, handled);
        QList<QAction*> bound;
        for (QAction* action : m_frame->findChildren<QAction*>())
            if (action->shortcuts().contains(keys))
                bound << action;
        QCOMPARE(bound.size(), 1);
        QCOMPARE(bound.front()->data().toInt(), id);
        QCOMPARE(bound.front()->isEnabled(), handled);
        if (!handled)
            QVERIFY(!m_frame->SendCommand(id));
    }

    void barCommandsHideAndShowWithCheckMarks_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("toolbar") << ID_VIEW_TOOLBAR;
        QTest::newRow("status bar") << ID_VIEW_STATUS_BAR;
        QTest::newRow("life rules") << ID_VIEW_LIFE_RULES;
        QTest::newRow("population") << ID_VIEW_POPULATION;
    }
    void barCommandsHideAndShowWithCheckMarks()
    {
        QFETCH(int, id);
        QWidget* bar = m_frame->GetControlBar(id);
        QAction* action = m_frame->GetCommandAction(id);
        QVERIFY(bar && action);
        const bool shown = bar->isVisible();
        for (bool visible : {!shown, shown})
        {
            action->trigger();
            QCOMPARE(bar->isVisible(), visible);
            QCOMPARE(action->isChecked(), visible);
        }
    }

    void populationDockStartsHiddenAndPlotsEachTick()
    {
        auto* dock = qobject_cast<QDockWidget*>(m_frame->GetControlBar(ID_VIEW_POPULATION));
        QVERIFY(dock);
        QCOMPARE(dock->objectName(), QString("Population"));
        QVERIFY(dock->isHidden());
        QVERIFY(!m_frame->GetCommandAction(ID_VIEW_POPULATION)->statusTip().isEmpty());
        auto* plot =
            qobject_cast<CPopulationPlot*>(m_frame->GetDialogBarContent(ID_VIEW_POPULATION));
        QVERIFY(plot);
        QCOMPARE(plot->GetHistory(), &m_view->GetHistory());

        m_frame->SendCommand(ID_SIM_STOP);
        m_frame->SendCommand(ID_SLIDE_RANDOM);
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(1));
        m_frame->GetCommandAction(ID_VIEW_POPULATION)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        CPaintCounter paints(plot);
        for (int tick = 0; tick < 3; ++tick)
        {
            const int before = paints.m_count;
            m_frame->SendCommand(ID_SIM_STEP);
            QTRY_VERIFY(paints.m_count > before);
        }
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(4));
        m_frame->GetCommandAction(ID_VIEW_POPULATION)->trigger();
        QVERIFY(dock->isHidden());
    }

    // The bars' visibility comes back from the profile; the settings are not written.
    void windowStateKeepsThePopulationDock()
    {
        QWidget* dock = m_frame->GetControlBar(ID_VIEW_POPULATION);
        m_frame->ShowControlBar(dock, true);
        m_frame->SaveWindowState();
        m_frame->ShowControlBar(dock, false);
        QVERIFY(m_frame->RestoreWindowState());
        QVERIFY(dock->isVisible());
        const QSettings profile(m_sandbox->ProfileFile(), QSettings::IniFormat);
        QCOMPARE(profile.childGroups(), QStringList{"Window"});
        m_frame->ShowControlBar(dock, false);
        m_frame->SaveWindowState();
    }

    void lockKeyPanesShowOnlyKeysThatAreOn_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<CLockKeyState>("state");
        QTest::addColumn<QStringList>("panes");
        QTest::newRow("unknown") << false << CLockKeyState{true, true, true}
                                 << QStringList{"", "", ""};
        QTest::newRow("all off") << true << CLockKeyState{} << QStringList{"", "", ""};
        QTest::newRow("caps") << true << CLockKeyState{true, false, false}
                              << QStringList{"CAP", "", ""};
        QTest::newRow("num and scroll")
            << true << CLockKeyState{false, true, true} << QStringList{"", "NUM", "SCRL"};
    }
    void lockKeyPanesShowOnlyKeysThatAreOn()
    {
        QFETCH(bool, known);
        QFETCH(CLockKeyState, state);
        QFETCH(QStringList, panes);
        const int widths[] = {m_frame->m_wndStatusBar->GetPane(1)->width(),
                              m_frame->m_wndStatusBar->GetPane(2)->width(),
                              m_frame->m_wndStatusBar->GetPane(3)->width()};
        m_frame->ShowLockKeys(known ? std::optional(state) : std::nullopt);
        QStringList shown;
        for (int i = 1; i <= 3; ++i)
        {
            shown << m_frame->m_wndStatusBar->GetPane(i)->text();
            // An empty pane keeps its place.
            QCOMPARE(m_frame->m_wndStatusBar->GetPane(i)->width(), widths[i - 1]);
        }
        QCOMPARE(shown, panes);
        m_frame->ShowLockKeys(std::nullopt);
    }

    void hoverShowsPromptThenReady_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("start") << ID_SIM_START << "Starts the simulation";
        QTest::newRow("zoom in") << ID_VIEW_ZOOM_IN << "Zooms the slide in";
        QTest::newRow("about") << ID_APP_ABOUT
                               << "Display program information, version number and copyright";
    }
    void hoverShowsPromptThenReady()
    {
        QFETCH(int, id);
        QFETCH(QString, prompt);
        QWidget* button = m_frame->m_wndToolBar->widgetForAction(m_frame->GetCommandAction(id));
        QVERIFY(button);
        QTest::mouseMove(button, button->rect().center());
        QTRY_COMPARE(m_frame->m_wndStatusBar->GetWindowText(), prompt);
        QTest::mouseMove(m_view, m_view->rect().center());
        QTRY_COMPARE(m_frame->m_wndStatusBar->GetWindowText(), QString("Ready"));
    }

    void onlyAboutButtonHasToolTip_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("tip");
        QTest::newRow("start") << ID_SIM_START << "";
        QTest::newRow("2d") << ID_SLIDE_2D << "";
        QTest::newRow("about") << ID_APP_ABOUT << "About";
    }
    void onlyAboutButtonHasToolTip()
    {
        QFETCH(int, id);
        QFETCH(QString, tip);
        QToolTip::hideText();
        QWidget* button = m_frame->m_wndToolBar->widgetForAction(m_frame->GetCommandAction(id));
        const QPoint at = button->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        QToolTip::hideText();
    }

    void aboutStopsSimulationAndItStaysStopped_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("toolbar") << false;
        QTest::newRow("help menu") << true;
    }
    void aboutStopsSimulationAndItStaysStopped()
    {
        QFETCH(bool, fromMenu);
        m_frame->SendCommand(ID_SIM_START);
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QString title;
        bool runningDuringBox = true;
        QTimer::singleShot(0, this,
                           [&]
                           {
                               QWidget* box = QApplication::activeModalWidget();
                               QVERIFY(box);
                               title = box->windowTitle();
                               runningDuringBox = m_view->IsTimerRunning(COstrelView::SIM_TIMER);
                               static_cast<QDialog*>(box)->accept();
                           });
        if (fromMenu)
            m_frame->menuBar()->actions().at(2)->menu()->actions().at(0)->trigger();
        else
            QTest::mouseClick(
                m_frame->m_wndToolBar->widgetForAction(m_frame->GetCommandAction(ID_APP_ABOUT)),
                Qt::LeftButton);
        QCOMPARE(title, QString("About Ostrel"));
        QVERIFY(!runningDuringBox);
        QTest::qWait(100);
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        m_frame->SendCommand(ID_SIM_START);
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void aboutWithoutViewReachesApplication()
    {
        m_frame->SetActiveView(nullptr);
        bool shown = false;
        QTimer::singleShot(0, this,
                           [&]
                           {
                               if (auto* box =
                                       qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                               {
                                   shown = true;
                                   box->reject();
                               }
                           });
        QVERIFY(m_frame->SendCommand(ID_APP_ABOUT));
        m_frame->SetActiveView(m_view);
        QVERIFY(shown);
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER)); // no view, no stop
    }

    void ctrlNStartsOverOnSameObjectsWithoutAsking()
    {
        m_frame->SendCommand(ID_SIM_STOP);
        m_doc->Speed = 500;
        m_doc->SetTitle("old");
        m_view->SetZoom(3.0);
        bool asked = false;
        QTimer::singleShot(200, this,
                           [&]
                           {
                               if (QWidget* box = QApplication::activeModalWidget())
                               {
                                   asked = true;
                                   box->close();
                               }
                           });
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
        QTest::qWait(300);
        QVERIFY(!asked);
        QCOMPARE(m_frame->GetActiveDocument(), m_doc);
        QCOMPARE(m_frame->GetActiveView(), m_view);
        QCOMPARE(m_doc->Speed, 60);
        QCOMPARE(m_frame->windowTitle(), QString("The Game of Life in 3D - Ostrel"));
        // The view's initial update ran again: its timer runs with the new Speed.
        QCOMPARE(m_view->GetTimerPeriod(COstrelView::SIM_TIMER), 60);
        QCOMPARE(m_view->GetZoom(), 3.0); // the view's own state is not reset
    }

    void openFromTheFileDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("opens");
        QTest::newRow("pattern") << "glider.rle" << QByteArray("x = 3, y = 3\nbo$2bo$3o!\n")
                                 << true;
        QTest::newRow("not a pattern") << "notes.rle" << QByteArray("not a slide") << false;
    }
    // A file that is read becomes the document's, stopped; one that is refused is told and
    // changes nothing.
    void openFromTheFileDialog()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(bool, opens);
        const QString path = m_sandbox->Path() + "/" + name;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        m_frame->SendCommand(ID_FILE_NEW);
        m_frame->SendCommand(ID_SIM_STOP);
        const QString title = m_frame->windowTitle();
        const std::uint32_t cells = m_doc->m_slide.GetCellCount();
        QString refusal;
        WhenModal<QFileDialog>(
            [&](QFileDialog* dialog)
            {
                // A watcher left waiting would answer a later test's box.
                if (!opens)
                    WhenModal<QMessageBox>(
                        [&](QMessageBox* box)
                        {
                            refusal = box->text();
                            box->accept();
                        });
                AnswerFileDialog(dialog, path);
            });
        QVERIFY(m_frame->SendCommand(ID_FILE_OPEN));
        if (opens)
        {
            QCOMPARE(m_frame->windowTitle(), QString("glider.rle - Ostrel"));
            QCOMPARE(m_doc->m_slide.GetCellCount(), 5u);
            QVERIFY(refusal.isEmpty());
        }
        else
        {
            QCOMPARE(m_frame->windowTitle(), title);
            QCOMPARE(m_doc->m_slide.GetCellCount(), cells);
            QVERIFY2(refusal.startsWith("Cannot open"), qPrintable(refusal));
        }
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        m_frame->SendCommand(ID_FILE_NEW);
    }

    void droppedPatternFileIsOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("rle") << "glider.rle" << true;
        QTest::newRow("capitals") << "GLIDER.RLE" << true;
        QTest::newRow("text") << "notes.txt" << false;
    }
    void droppedPatternFileIsOpened()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        m_frame->SendCommand(ID_FILE_NEW);
        const QString path = m_sandbox->Path() + "/" + name;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x = 3, y = 3\nbo$2bo$3o!\n");
        }
        const QString title = m_frame->windowTitle();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(m_frame, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame, &drop);
        QCOMPARE(m_frame->windowTitle(), taken ? name + " - Ostrel" : title);
        m_frame->SendCommand(ID_FILE_NEW);
    }

    void savePictureWritesWhatTheViewShows()
    {
        m_frame->SendCommand(ID_SIM_STOP);
        m_frame->SendCommand(ID_SLIDE_FILL);
        const QString path = m_sandbox->Path() + "/picture.png";
        bool tickedDuringDialog = true;
        WhenModal<QFileDialog>(
            [&](QFileDialog* dialog)
            {
                // The command is at work: the timer's ticks wait for it.
                m_view->StartTick();
                tickedDuringDialog = m_view->IsTickRunning();
                AnswerFileDialog(dialog, path);
            });
        QVERIFY(m_frame->SendCommand(ID_FILE_SAVE_PICTURE));
        QVERIFY(!tickedDuringDialog);
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
        const QImage shot = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), shot.size());
        // Below the overlay, whose times may change between two paints.
        const int top = int(60 * shot.devicePixelRatio());
        QCOMPARE(saved.copy(0, top, saved.width(), saved.height() - top),
                 shot.copy(0, top, shot.width(), shot.height() - top));
    }

    void failedCommandStopsTheRunAndTells_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("outOfMemory");
        QTest::addColumn<QString>("message");
        QTest::newRow("command short of memory")
            << ID_SLIDE_2D << true << "Not enough memory to carry out the command.";
        QTest::newRow("tick short of memory")
            << 0 << true << "Not enough memory to continue the simulation.";
        QTest::newRow("other failure") << ID_SLIDE_2D << false << "disk on fire";
    }
    void failedCommandStopsTheRunAndTells()
    {
        QFETCH(int, id);
        QFETCH(bool, outOfMemory);
        QFETCH(QString, message);
        QVERIFY(m_frame->SendCommand(ID_SIM_START));
        CPaintCounter paints(m_view);
        QString shown;
        WhenModal<QMessageBox>(
            [&](QMessageBox* box)
            {
                shown = box->text();
                box->accept();
            });
        if (outOfMemory)
            m_frame->OnCommandFailed(id, std::bad_alloc());
        else
            m_frame->OnCommandFailed(id, std::runtime_error("disk on fire"));
        QCOMPARE(shown, message);
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QVERIFY(paints.m_count > 0);
    }

    void newShowsTheNewDocumentAtOnce()
    {
        m_frame->SendCommand(ID_SIM_STOP);
        m_doc->Speed = 3000;
        CPaintCounter paints(m_view);
        QVERIFY(m_frame->SendCommand(ID_FILE_NEW));
        // Painted before the command returns, not at the first tick.
        QVERIFY(paints.m_count > 0);
    }

    void windowShowsBlackViewGreenOverlayAndCells()
    {
        m_frame->SendCommand(ID_SIM_STOP);
        m_frame->SendCommand(ID_SLIDE_FILL);
        const QImage shot = m_frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = shot.devicePixelRatio();
        const QRect view(m_view->mapTo(m_frame, QPoint(0, 0)) * ratio, m_view->size() * ratio);
        int black = 0, green = 0, cells = 0;
        for (int y = view.top(); y <= view.bottom(); ++y)
        {
            for (int x = view.left(); x <= view.right(); ++x)
            {
                const QRgb pixel = shot.pixel(x, y);
                if (pixel == qRgb(0, 0, 0))
                    ++black;
                else if (pixel == qRgb(0, 255, 0))
                    green += y < view.top() + 60 * ratio ? 1 : 0;
                else
                    ++cells;
            }
        }
        QVERIFY(black > view.width() * view.height() / 4);
        QVERIFY(green > 100);
        QVERIFY(cells > 100);
        // The frame around the view is not black: the bars are painted too.
        QVERIFY(shot.pixel(1, shot.height() - 2) != qRgb(0, 0, 0));
    }

    // Quitting keeps the window's state and nothing else.
    void runningAndQuittingWriteNoSettings()
    {
        QFile::remove(m_sandbox->ProfileFile());
        for (int id : {ID_SIM_START, ID_SIM_STOP, ID_SIM_STEP, ID_SLIDE_2D, ID_SLIDE_3D,
                       ID_SLIDE_RANDOM, ID_FILE_NEW})
            QVERIFY(m_frame->SendCommand(id));
        QVERIFY(!m_sandbox->HasProfileFile());
        QVERIFY(m_frame->SendCommand(ID_APP_EXIT));
        QVERIFY(!m_frame->isVisible());
        const QSettings profile(m_sandbox->ProfileFile(), QSettings::IniFormat);
        QCOMPARE(profile.allKeys(), QStringList{"Window/State"});
    }
};

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
