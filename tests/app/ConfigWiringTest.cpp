// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandIds.h"
#include "ConfigDlg.h"
#include "ControlBars.h"
#include "DialogTemplate.h"
#include "MainFrm.h"
#include "OstrelApp.h"
#include "OstrelDoc.h"
#include "OstrelView.h"
#include "ProgramFixture.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// Config in the running program: reachable from its menu item and toolbar button, and run
// with the real view, whose simulation it stops for good.
class ConfigWiringTest : public QObject, protected CProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartProgram(); }
    void cleanupTestCase() { StopProgram(); }

    void menuItemAndButtonAreEnabled()
    {
        QMenu* file = m_frame->menuBar()->actions().at(0)->menu();
        QAction* item = nullptr;
        for (QAction* action : file->actions())
            if (action->text() == "Config...")
                item = action;
        QVERIFY(item);
        file->popup(m_frame->mapToGlobal(QPoint(20, 20)));
        QVERIFY(item->isEnabled());
        file->hide();
        QWidget* button = m_frame->m_wndToolBar->widgetForAction(item);
        QVERIFY(button && button->isEnabled());
    }

    void toolbarButtonStopsTheSimulationForGood_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void toolbarButtonStopsTheSimulationForGood()
    {
        QFETCH(bool, confirm);
        QVERIFY(m_frame->SendCommand(ID_SIM_START));
        m_view->SetZoom(9.0);
        // A panel edit that Config must leave in place.
        QAbstractButton* centre = qobject_cast<QAbstractButton*>(
            FindDlgItem(m_frame->GetDialogBarContent(ID_VIEW_LIFE_RULES), IDC_NEIGHBOR0 + 13));
        centre->click();
        const bool edited = centre->isChecked();
        const int speedBefore = m_doc->Speed;
        const QByteArray profileBefore = m_sandbox->ReadProfile();
        bool running = true;
        double zoom = 0;
        WhenModal<CConfigDlg>(
            [&](CConfigDlg* dlg)
            {
                running = m_view->IsTimerRunning(COstrelView::SIM_TIMER);
                zoom = m_view->GetZoom();
                qobject_cast<QLineEdit*>(dlg->GetDlgItem(IDC_SPEED))
                    ->setText(confirm ? "321" : "654");
                qobject_cast<QAbstractButton*>(dlg->GetDlgItem(confirm ? IDOK : IDCANCEL))->click();
            });
        QTest::mouseClick(
            m_frame->m_wndToolBar->widgetForAction(m_frame->GetCommandAction(ID_CONFIG)),
            Qt::LeftButton);
        QVERIFY(!running);
        QCOMPARE(zoom, 2.0);
        QTest::qWait(100);
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QCOMPARE(m_view->GetZoom(), 2.0);
        QCOMPARE(m_doc->Speed, confirm ? 321 : speedBefore);
        QCOMPARE(m_sandbox->ReadProfile() != profileBefore, confirm);
        QCOMPARE(centre->isChecked(), edited);

        // Start runs the timer again, at the stored speed.
        QVERIFY(m_frame->SendCommand(ID_SIM_START));
        QCOMPARE(m_view->GetTimerPeriod(COstrelView::SIM_TIMER), m_doc->Speed);
        QVERIFY(m_frame->SendCommand(ID_SIM_STOP));
        centre->click();
    }
};

QTEST_MAIN(ConfigWiringTest)
#include "ConfigWiringTest.moc"
