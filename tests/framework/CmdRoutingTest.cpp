// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlBars.h"
#include "FrameworkFixtures.h"
#include "WhenModal.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include <new>
#include <stdexcept>

using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

// Command routing through the tables of view, document, frame and application, update
// handlers, and the control bars that commands show and hide.
class CmdRoutingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        HandlerLog().clear();
        m_app = std::make_unique<CLogApp>();
        m_doc = std::make_unique<CLogDoc>();
        m_frame = std::make_unique<CLogFrame>();
        m_view = new CLogView;
        m_frame->setCentralWidget(m_view);
        m_doc->AddView(m_view);
        m_frame->SetActiveView(m_view);
    }
    void cleanup()
    {
        m_frame.reset();
        m_doc.reset();
        m_app.reset();
    }

    void routesToFirstTableListingTheCommand_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("withView");
        QTest::addColumn<QString>("handler");
        QTest::newRow("view first") << CMD_EVERYWHERE << true << "view";
        QTest::newRow("view only") << CMD_VIEW_ONLY << true << "view";
        QTest::newRow("document before application") << CMD_DOC_AND_APP << true << "doc";
        QTest::newRow("frame") << CMD_FRAME_ONLY << true << "frame";
        QTest::newRow("application") << CMD_APP_ONLY << true << "app";
        QTest::newRow("no view: frame next") << CMD_EVERYWHERE << false << "frame";
        QTest::newRow("no view: document unreachable") << CMD_DOC_AND_APP << false << "app";
        QTest::newRow("no view: view command lost") << CMD_VIEW_ONLY << false << "";
        QTest::newRow("nobody") << CMD_NOBODY << true << "";
    }
    void routesToFirstTableListingTheCommand()
    {
        QFETCH(int, id);
        QFETCH(bool, withView);
        QFETCH(QString, handler);
        if (!withView)
            m_frame->SetActiveView(nullptr);
        const bool handled = m_frame->SendCommand(id);
        QCOMPARE(handled, !handler.isEmpty());
        QCOMPARE(HandlerLog(), handler.isEmpty() ? QStringList() : QStringList{handler});
    }

    void derivedTableComesBeforeBase()
    {
        // The frame's base table toggles the status bar; a derived entry for the same id wins.
        class CFrame : public CFrameWnd
        {
        public:
            CFrame()
            {
                AddCommandTable({Command(59393, [] { HandlerLog() << "derived"; })});
            }
        } frame;
        auto* bar = new CStatusBar(&frame);
        frame.setStatusBar(bar);
        frame.RegisterControlBar(59393, bar);
        QVERIFY(frame.SendCommand(59393));
        QCOMPARE(HandlerLog(), QStringList{"derived"});
        QVERIFY(!bar->isHidden());
    }

    void extendedHandlerThatDeclinesPassesOn()
    {
        // The toolbar toggle declines when the frame has no such bar; no later table lists
        // the id, so the command counts as unhandled.
        QVERIFY(!m_frame->SendCommand(59392));
    }

    void updateHandlersSetChecksAndMissingHandlersDisable()
    {
        auto* checked = new QAction(m_frame.get());
        checked->setCheckable(true);
        m_frame->AddCommandAction(checked, CMD_CHECKED);
        auto* orphan = new QAction(m_frame.get());
        m_frame->AddCommandAction(orphan, CMD_NOBODY);
        auto* appAction = new QAction(m_frame.get());
        m_frame->AddCommandAction(appAction, CMD_APP_ONLY);

        m_frame->UpdateAllCmdUI();
        QVERIFY(!checked->isChecked());
        QVERIFY(!orphan->isEnabled());
        QVERIFY(appAction->isEnabled());

        checked->trigger(); // the handler flips the flag; the update handler shows it
        QVERIFY(m_view->m_checked);
        QVERIFY(checked->isChecked());
        checked->trigger();
        QVERIFY(!checked->isChecked());
    }

    void barCommandTogglesBarAndCheckMark()
    {
        auto* bar = new CToolBar(m_frame.get());
        m_frame->RegisterControlBar(59392, bar);
        m_frame->DockControlBar(bar, Qt::TopToolBarArea);
        auto* action = new QAction(m_frame.get());
        action->setCheckable(true);
        m_frame->AddCommandAction(action, 59392);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->UpdateAllCmdUI();
        QVERIFY(action->isChecked());

        action->trigger();
        QVERIFY(bar->isHidden());
        QVERIFY(!action->isChecked());
        action->trigger();
        QVERIFY(!bar->isHidden());
        QVERIFY(action->isChecked());
    }

    void dialogBarStaysOnItsAllowedSides()
    {
        auto* bar = new CDialogBar(m_frame.get());
        bar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        bar->SetContent(new QWidget);
        m_frame->DockControlBar(bar, Qt::TopDockWidgetArea);
        QCOMPARE(m_frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
        m_frame->DockControlBar(bar, Qt::RightDockWidgetArea);
        QCOMPARE(m_frame->dockWidgetArea(bar), Qt::RightDockWidgetArea);
    }

    void statusBarShowsIdleMessageAfterPromptsAndKeepsOwnText()
    {
        auto* bar = new CStatusBar(m_frame.get());
        bar->SetIndicators({{0, "Ready"}, {1, "CAP"}, {2, "NUM"}, {3, "SCRL"}});
        m_frame->setStatusBar(bar);
        m_frame->RegisterControlBar(59393, bar);
        QCOMPARE(m_frame->GetMessageBar(), bar);
        QCOMPARE(bar->GetWindowText(), QString("Ready"));
        QCOMPARE(bar->GetPane(3)->text(), QString("SCRL"));

        bar->SetWindowText("Rules have been updated!");
        QCOMPARE(bar->GetWindowText(), QString("Rules have been updated!"));
        bar->showMessage("a prompt");
        QCOMPARE(bar->GetWindowText(), QString("a prompt"));
        bar->clearMessage();
        QCOMPARE(bar->GetWindowText(), QString("Ready"));
    }

    // Whatever a handler throws ends at the frame, which tells the user; the menu state is
    // brought up to date all the same.
    void failingCommandIsReportedInsteadOfThrown_data()
    {
        QTest::addColumn<Thrower>("fail");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of memory") << Thrower([] { throw std::bad_alloc(); })
                                       << "Not enough memory to carry out the command.";
        QTest::newRow("standard exception")
            << Thrower([] { throw std::runtime_error("The slide is gone."); })
            << "The slide is gone.";
        QTest::newRow("anything else") << Thrower([] { throw 42; }) << "The command failed.";
    }
    void failingCommandIsReportedInsteadOfThrown()
    {
        QFETCH(Thrower, fail);
        QFETCH(QString, message);
        m_view->m_fail = fail;
        auto* failing = new QAction(m_frame.get());
        m_frame->AddCommandAction(failing, CMD_FAILS);
        auto* checked = new QAction(m_frame.get());
        checked->setCheckable(true);
        m_frame->AddCommandAction(checked, CMD_CHECKED);
        m_frame->UpdateAllCmdUI();
        m_view->m_checked = true; // shows only when the update after the command runs

        QString shown;
        WhenModal<QMessageBox>(
            [&](QMessageBox* box)
            {
                shown = box->text();
                box->accept();
            });
        failing->trigger();
        QCOMPARE(shown, message);
        QVERIFY(checked->isChecked());

        m_frame->m_recordFailures = true;
        QVERIFY(m_frame->SendCommand(CMD_FAILS));
        QCOMPARE(m_frame->m_failures.size(), 1);
        QVERIFY(m_frame->m_failures.front().startsWith(QString::number(CMD_FAILS) + ": "));
    }

    void failingTickStopsItsTimerAndIsReported()
    {
        m_frame->m_recordFailures = true;
        m_frame->show();
        m_view->SetTimer(1, 10);
        m_view->SetTimer(2, 10);
        m_view->m_fail = [this]
        {
            if (m_view->m_ticks > 2)
                throw std::runtime_error("tick failed");
        };
        QTRY_VERIFY(!m_view->IsTimerRunning(1));
        QCOMPARE(m_frame->m_failures, QStringList{"0: tick failed"});
        QVERIFY(m_view->IsTimerRunning(2)); // only the failing timer stops
        const int ticks = m_view->m_ticks;
        QTRY_VERIFY(m_view->m_ticks > ticks + 2);
        QCOMPARE(m_frame->m_failures.size(), 1);
    }

    void captionJoinsDocumentAndApplicationTitles()
    {
        m_doc->SetTitle("The Game of Life in 3D");
        QCOMPARE(m_frame->windowTitle(), QString("The Game of Life in 3D - Ostrel"));
    }

private:
    std::unique_ptr<CLogApp> m_app;
    std::unique_ptr<CLogDoc> m_doc;
    std::unique_ptr<CLogFrame> m_frame;
    CLogView* m_view = nullptr;
};

QTEST_MAIN(CmdRoutingTest)
#include "CmdRoutingTest.moc"
