// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandIds.h"
#include "ControlBars.h"
#include "DialogTemplate.h"
#include "MainFrm.h"
#include "OstrelApp.h"
#include "OstrelDoc.h"
#include "OstrelView.h"
#include "ProgramFixture.h"
#include "RulesPanel.h"
#include "RulesPanelProbes.h"
#include "StandardIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

namespace
{
// Whether the box `id` shows ticked under the 3D or the 2D preset.
bool PresetTicks(bool threeD, int id)
{
    if (id < IDC_NEIGHBOR0 + 27)
    {
        const int n = id - IDC_NEIGHBOR0, group = n / 9, row = n / 3 % 3, column = n % 3;
        const bool centre = row == 1 && column == 1;
        return group == 1 ? !centre : threeD && (row == 1 || column == 1);
    }
    if (id < IDC_DEATH0)
        return id - IDC_BIRTH1 + 1 == (threeD ? 4 : 3);
    const int count = id - IDC_DEATH1 + 1;
    return threeD ? count != 3 && count != 4 : count != 2 && count != 3;
}

// Every box of the panel: the neighbours, then birth and death by count.
QList<int> AllBoxes()
{
    QList<int> ids;
    for (int n = 0; n < 27; ++n)
        ids << IDC_NEIGHBOR0 + n;
    for (int count = 1; count <= 12; ++count)
        ids << IDC_BIRTH0 + count << IDC_DEATH0 + count;
    return ids;
}
} // namespace

// The Life Rules panel in the running program: filled by the document from the first start,
// after the presets and New, and read back by Commit through the frame's routing.
class RulesPanelWiringTest : public QObject, protected CProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!StartProgram())
            return;
        m_panel = qobject_cast<CRulesPanel*>(m_frame->GetDialogBarContent(ID_VIEW_LIFE_RULES));
        QVERIFY(m_panel);
        m_frame->SendCommand(ID_SIM_STOP);
    }
    void cleanupTestCase() { StopProgram(); }

    // Runs first, before any command has refilled the panel.
    void showsThe3DRulesFromTheFirstStart() { QCOMPARE(Mismatches(true), QList<int>()); }

    void presetsAndNewRefillThePanel()
    {
        Box(IDC_NEIGHBOR0 + 13)->click(); // an edit that no push keeps
        Box(IDC_BIRTH1)->click();
        QVERIFY(m_frame->SendCommand(ID_SLIDE_2D));
        QCOMPARE(Mismatches(false), QList<int>());
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        QCOMPARE(Mismatches(true), QList<int>());
        QVERIFY(m_frame->SendCommand(ID_SLIDE_2D));
        Box(IDC_DEATH1 + 5)->click();
        QVERIFY(m_frame->SendCommand(ID_FILE_NEW));
        QCOMPARE(Mismatches(true), QList<int>());
        m_frame->SendCommand(ID_SIM_STOP);
    }

    void hiddenPanelIsStillFilledAndKeepsItsBoxes()
    {
        QWidget* bar = m_frame->GetControlBar(ID_VIEW_LIFE_RULES);
        QVERIFY(m_frame->SendCommand(ID_VIEW_LIFE_RULES));
        QVERIFY(!bar->isVisible());
        QVERIFY(m_frame->SendCommand(ID_SLIDE_2D));
        QCOMPARE(Mismatches(false), QList<int>());
        QVERIFY(m_frame->SendCommand(ID_VIEW_LIFE_RULES));
        QVERIFY(bar->isVisible());
        QCOMPARE(Mismatches(false), QList<int>());
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
    }

    void commitButtonReachesTheDocument()
    {
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        QVERIFY(m_frame->SendCommand(ID_SIM_START));
        // No row shows count 20 of an 18-cell mask, nor count 0: Commit must keep them.
        m_doc->m_slide.m_death[20] = 0;
        m_doc->m_slide.m_birth[0] = 1;
        m_doc->UpdateRulesPanel();
        QVERIFY(Box(IDC_DEATH0 + 20)->isHidden());
        const SRules before = RulesOf(m_doc->m_slide);
        QTest::mouseClick(Box(IDC_COMMIT), Qt::LeftButton);
        QVERIFY(RulesOf(m_doc->m_slide) == before);
        QCOMPARE(m_frame->m_wndStatusBar->GetWindowText(), QString("Rules have been updated!"));
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER)); // Commit leaves it alone

        // The message stays until the frame writes its pane again: a prompt, then "Ready".
        QVERIFY(m_frame->SendCommand(ID_SIM_STOP));
        QCOMPARE(m_frame->m_wndStatusBar->GetWindowText(), QString("Rules have been updated!"));
        QWidget* button =
            m_frame->m_wndToolBar->widgetForAction(m_frame->GetCommandAction(ID_SIM_START));
        QTest::mouseMove(button, button->rect().center());
        QTRY_COMPARE(m_frame->m_wndStatusBar->GetWindowText(), QString("Starts the simulation"));
        QTest::mouseMove(m_view, m_view->rect().center());
        QTRY_COMPARE(m_frame->m_wndStatusBar->GetWindowText(), QString("Ready"));
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
    }

    void commitReadsTheEditedBoxes()
    {
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        Box(IDC_NEIGHBOR0 + 13)->click(); // the cell itself
        Box(IDC_BIRTH1 + 2)->click();     // born on 3 too
        QTest::mouseClick(Box(IDC_COMMIT), Qt::LeftButton);
        QCOMPARE(int(m_doc->m_slide.m_mask[13]), 1);
        QCOMPARE(int(m_doc->m_slide.m_birth[3]), 1);
        QCOMPARE(int(m_doc->m_slide.m_birth[4]), 1);
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        QCOMPARE(int(m_doc->m_slide.m_mask[13]), 0);
    }

    void emptyMaskKillsEveryLiveCellAtTheNextStep()
    {
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        for (int id : AllBoxes())
            if (Box(id)->isChecked())
                Box(id)->click();
        QTest::mouseClick(Box(IDC_COMMIT), Qt::LeftButton);
        const CSlide& slide = m_doc->m_slide;
        QVERIFY(std::all_of(slide.m_mask, slide.m_mask + 27, [](auto e) { return e == 0; }));
        QVERIFY(std::all_of(slide.m_birth, slide.m_birth + 26, [](auto e) { return e == 0; }));
        QVERIFY(std::all_of(slide.m_death + 1, slide.m_death + 13, [](auto e) { return e == 0; }));
        QCOMPARE(int(slide.m_death[0]), 1); // no box: every cell has 0 neighbours and dies
        QVERIFY(slide.GetCellCount() > 0);
        QVERIFY(m_frame->SendCommand(ID_SIM_STEP));
        QCOMPARE(slide.GetCellCount(), 0u);
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
    }

    // Enter in the rule field commits it through the frame; a refused rule says why in the
    // status bar and changes nothing.
    void typedRuleIsCommittedByEnter()
    {
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        QLineEdit* field = m_panel->GetRuleField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "3D5..7/6X");
        const SRules before = RulesOf(m_doc->m_slide);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(RulesOf(m_doc->m_slide) == before);
        QVERIFY(m_frame->m_wndStatusBar->GetWindowText().startsWith(
            "Rule not understood at column 9: "));
        QVERIFY(m_panel->HasRuleError());

        QTest::keyClick(field, Qt::Key_Delete); // the cursor waits at the fault
        QTest::keyClick(field, Qt::Key_Return);
        CRules expected;
        CRuleError error;
        QVERIFY(ParseRule("3D5..7/6", expected, error));
        QVERIFY(GetRules(m_doc->m_slide) == expected);
        QCOMPARE(m_frame->m_wndStatusBar->GetWindowText(), QString("Rules have been updated!"));
        // The boxes follow, with a row for each of the 26 neighbours.
        QCOMPARE(m_panel->GetRowCount(), 26);
        QVERIFY(Box(IDC_DEATH0 + 26)->isVisibleTo(m_panel));
        QCOMPARE(Box(IDC_DEATH0 + 7)->isChecked(), false);

        // Tab goes on to the drop-down, which names the rule, then to Commit.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_panel->GetKnownRulesBox());
        QVERIFY(m_panel->GetKnownRulesBox()->currentText().startsWith("Bays 5766"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), FindDlgItem(m_panel, IDC_COMMIT));
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
    }

    // The 2D preset by name does what the 2D command does: the box and the zoom as well.
    void presetByNameSetsTheBox()
    {
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
        m_view->OnViewZoomIn();
        QVERIFY(m_view->GetZoom() != COstrelDoc::PRESET_ZOOM);
        ChooseKnownRule(*m_panel, KnownRuleNamed("Ostrel 2D"));
        QTest::mouseClick(Box(IDC_COMMIT), Qt::LeftButton);
        int x, y, z;
        m_doc->m_slide.GetDimensions(x, y, z);
        QCOMPARE(z, 1);
        QCOMPARE(m_view->GetZoom(), COstrelDoc::PRESET_ZOOM);
        QCOMPARE(Mismatches(false), QList<int>());
        QVERIFY(m_frame->SendCommand(ID_SLIDE_3D));
    }

private:
    QAbstractButton* Box(int id) const { return ::Box(*m_panel, id); }

    // The boxes that do not show what the preset gives.
    QList<int> Mismatches(bool threeD) const
    {
        QList<int> wrong;
        for (int id : AllBoxes())
            if (Box(id)->isChecked() != PresetTicks(threeD, id))
                wrong << id;
        return wrong;
    }

    CRulesPanel* m_panel = nullptr;
};

QTEST_MAIN(RulesPanelWiringTest)
#include "RulesPanelWiringTest.moc"
