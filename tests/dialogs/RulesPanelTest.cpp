// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RulesPanel.h"
#include "CommandIds.h"
#include "DialogTemplate.h"
#include "KnownRules.h"
#include "RuleNotation.h"
#include "RulesPanelLogic.h"
#include "RulesPanelProbes.h"
#include "StandardIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <random>

namespace
{
bool Ticked(const QWidget& panel, int id)
{
    return Box(panel, id)->isChecked();
}

// The neighbour box in frame `group`, `row` and `column`, counted from the top left.
int NeighborId(int group, int row, int column)
{
    return IDC_NEIGHBOR0 + 9 * group + 3 * row + column;
}

CRules PresetRules(bool threeD)
{
    CSlide slide(10, 10, 10);
    threeD ? slide.Preset3D(10) : slide.Preset2D(10);
    return GetRules(slide);
}

// The rule the field's text reads as, or a failure naming the text.
CRules FieldRules(const CRulesPanel& panel)
{
    CRules rules;
    CRuleError error;
    const std::string text = panel.GetRuleField()->text().toStdString();
    if (!ParseRule(text, rules, error))
        qWarning("the field's rule %s does not parse: %s", text.c_str(), error.message.c_str());
    return rules;
}

// The boxes, the field and the drop-down show the same rule set, `rules`.
void VerifyAgree(const CRulesPanel& panel, const CRules& rules)
{
    QVERIFY(panel.GetBoxRules() == rules);
    QVERIFY(FieldRules(panel) == rules);
    QCOMPARE(panel.GetKnownRulesBox()->currentIndex(), FindKnownRule(rules));
}
} // namespace

class RulesPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void BoxesStandForTheirOffsets_data();
    void BoxesStandForTheirOffsets();
    void ShowsThePresets_data();
    void ShowsThePresets();
    void ShownRulesComeBackExactly();
    void ClearedBoxesClearOnlyWhatTheyShow();
    void MissingBoxesAreSkipped();
    void ChoosingANamedRuleFillsBoxesAndField();
    void TypedRuleWaitsForCommit();
    void TableGrowsWithTheMask();
    void HighCountsAreEditable();
    void ScrollsToTheFocusedControl();
    void MarksARefusedRule();
    void CommitAndEnterSendTheCommand();
    void LaysOutTheTemplate();
    void TabFollowsTemplateOrder_data();
    void TabFollowsTemplateOrder();
};

void RulesPanelTest::BoxesStandForTheirOffsets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("entry");
    QTest::newRow("middle frame, right of centre: (1, 0, 0)") << 1014 << 22;
    QTest::newRow("middle frame, below centre: (0, 1, 0)") << 1016 << 16;
    QTest::newRow("bottom frame, centre: (0, 0, 1)") << 1022 << 14;
    QTest::newRow("top frame, centre: (0, 0, -1)") << 1004 << 12;
    QTest::newRow("the cell itself") << 1013 << 13;
    QTest::newRow("top frame, top left: (-1, -1, -1)") << 1000 << 0;
    QTest::newRow("top frame, top right: (1, -1, -1)") << 1002 << 18;
    QTest::newRow("bottom frame, bottom left: (-1, 1, 1)") << 1024 << 8;
}

void RulesPanelTest::BoxesStandForTheirOffsets()
{
    QFETCH(int, id);
    QFETCH(int, entry);

    CRulesPanel panel;
    Box(panel, id)->click();
    const CRules rules = panel.GetBoxRules();
    for (int i = 0; i < RULE_MASK_SIZE; ++i)
        QCOMPARE(int(rules.mask[i]), i == entry ? 1 : 0);
    QCOMPARE(MaskEntryOfNeighborBox(id - IDC_NEIGHBOR0), entry);
    VerifyAgree(panel, rules); // the click rewrote the field
}

void RulesPanelTest::ShowsThePresets_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("2D") << false;
    QTest::newRow("3D") << true;
}

void RulesPanelTest::ShowsThePresets()
{
    QFETCH(bool, threeD);

    CRulesPanel panel; // never shown, as when its bar is hidden
    const CRules preset = PresetRules(threeD);
    panel.SetRules(preset);

    for (int group = 0; group < 3; ++group)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const bool centre = row == 1 && column == 1;
                const bool expected = group == 1 ? !centre : threeD && (row == 1 || column == 1);
                QVERIFY2(Ticked(panel, NeighborId(group, row, column)) == expected,
                         qPrintable(
                             QString("frame %1 row %2 column %3").arg(group).arg(row).arg(column)));
            }
    // The 3D preset counts 18 neighbours: its table shows them all.
    const int rows = threeD ? 18 : 12;
    QCOMPARE(panel.GetRowCount(), rows);
    const int born = threeD ? 4 : 3;
    for (int count = 1; count <= rows; ++count)
    {
        QCOMPARE(Ticked(panel, IDC_BIRTH0 + count), count == born);
        QCOMPARE(Ticked(panel, IDC_DEATH0 + count), count != born && count != born - 1);
    }
    VerifyAgree(panel, preset);
    const int named = panel.GetKnownRulesBox()->currentIndex();
    QVERIFY(named >= 0);
    QCOMPARE(KnownRules()[named].preset, threeD ? ERulePreset::Preset3D : ERulePreset::Preset2D);
    QCOMPARE(panel.GetChosenPreset(), ERulePreset::None); // shown, not chosen
}

void RulesPanelTest::ShownRulesComeBackExactly()
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        CRules rules;
        for (auto& entry : rules.mask)
            entry = random() % 2;
        for (int count = 0; count < RULE_TABLE_SIZE; ++count)
        {
            rules.birth[count] = random() % 2;
            rules.death[count] = random() % 2;
        }
        CRulesPanel panel;
        panel.SetRules(rules);
        VerifyAgree(panel, rules);
        CRules committed;
        CRuleError error;
        QVERIFY(panel.GetCommitRules(committed, error));
        QVERIFY(committed == rules);
    }
}

void RulesPanelTest::ClearedBoxesClearOnlyWhatTheyShow()
{
    CRulesPanel panel;
    const CRules preset = PresetRules(true);
    panel.SetRules(preset);
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->setChecked(false);

    // With no neighbour the table is back to 12 rows; what it no longer shows is the preset's.
    QCOMPARE(panel.GetRowCount(), 12);
    const CRules rules = panel.GetBoxRules();
    for (int i = 0; i < RULE_MASK_SIZE; ++i)
        QCOMPARE(int(rules.mask[i]), 0);
    for (int count = 0; count < RULE_TABLE_SIZE; ++count)
    {
        const bool shown = count >= 1 && count <= 12;
        QCOMPARE(int(rules.birth[count]), shown ? 0 : int(preset.birth[count]));
        QCOMPARE(int(rules.death[count]), shown ? 0 : int(preset.death[count]));
    }
    VerifyAgree(panel, rules);

    // With nothing counted as a neighbour, every live cell has count 0 and dies.
    CSlide slide(10, 10, 10);
    SetRules(slide, rules);
    slide.AddCell(5, 5, 5, true);
    slide.AddCell(5, 6, 5, true);
    slide.Step();
    QCOMPARE(slide.GetCellCount(), 0u);
}

void RulesPanelTest::MissingBoxesAreSkipped()
{
    CRulesPanel panel;
    delete FindDlgItem(&panel, 1014);
    delete FindDlgItem(&panel, IDC_BIRTH0 + 5);

    CRules rules = PresetRules(true);
    rules.birth[5] = 1;
    panel.SetRules(rules);
    QVERIFY(Ticked(panel, IDC_BIRTH0 + 4)); // the others are still set

    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->setChecked(false);
    const CRules read = panel.GetBoxRules();
    QCOMPARE(int(read.mask[22]), 1);
    QCOMPARE(int(read.birth[5]), 1);
    QCOMPARE(int(read.mask[16]), 0);
    QCOMPARE(int(read.birth[4]), 0);
}

void RulesPanelTest::ChoosingANamedRuleFillsBoxesAndField()
{
    CRulesPanel panel;
    QCOMPARE(panel.GetKnownRulesBox()->count(), int(KnownRules().size()));
    for (int index = 0; index < int(KnownRules().size()); ++index)
    {
        const CKnownRule& known = KnownRules()[index];
        panel.SetRules(CRules{});
        ChooseKnownRule(panel, index);
        VerifyAgree(panel, known.rules);
        QCOMPARE(panel.GetKnownRulesBox()->currentIndex(), index);
        QCOMPARE(panel.GetKnownRulesBox()->toolTip(), known.name); // the box may clip it
        QCOMPARE(panel.GetChosenPreset(), known.preset);
        CRules committed;
        CRuleError error;
        QVERIFY(panel.GetCommitRules(committed, error));
        QVERIFY(committed == known.rules);
    }

    // A box edit after the choice makes it the user's own rule: no preset any more, and the
    // drop-down names no rule.
    ChooseKnownRule(panel, KnownRuleNamed("Ostrel 3D"));
    Box(panel, IDC_BIRTH0 + 1)->click();
    QCOMPARE(panel.GetChosenPreset(), ERulePreset::None);
    VerifyAgree(panel, panel.GetBoxRules());
    QCOMPARE(panel.GetKnownRulesBox()->currentIndex(), -1);
    // Undoing the edit names the preset again, yet only a choice makes Commit a preset.
    Box(panel, IDC_BIRTH0 + 1)->click();
    QCOMPARE(panel.GetKnownRulesBox()->currentIndex(), KnownRuleNamed("Ostrel 3D"));
    QCOMPARE(panel.GetChosenPreset(), ERulePreset::None);
}

void RulesPanelTest::TypedRuleWaitsForCommit()
{
    CRulesPanel panel;
    const CRules preset = PresetRules(true);
    panel.SetRules(preset);
    QLineEdit* field = panel.GetRuleField();
    field->selectAll();
    QTest::keyClicks(field, "3D4,7/5,8");

    // Typing changes neither the boxes nor the table; the drop-down names the typed rule.
    QVERIFY(panel.GetBoxRules() == preset);
    QCOMPARE(panel.GetRowCount(), 18);
    QCOMPARE(panel.GetKnownRulesBox()->currentIndex(), KnownRuleNamed("Survive 4,7"));
    CRules committed, expected;
    CRuleError error;
    QVERIFY(ParseRule("3D4,7/5,8", expected, error));
    QVERIFY(panel.GetCommitRules(committed, error));
    QVERIFY(committed == expected);

    // Half a rule names none; a box click drops the typed text for the boxes' rule.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(panel.GetKnownRulesBox()->currentIndex(), -1);
    Box(panel, IDC_NEIGHBOR0 + 13)->click();
    QVERIFY(panel.GetCommitRules(committed, error));
    QVERIFY(committed == panel.GetBoxRules());
    QCOMPARE(int(committed.mask[13]), 1);
    VerifyAgree(panel, committed);
}

void RulesPanelTest::TableGrowsWithTheMask()
{
    CRulesPanel panel;
    const CDialogUnits units(panel.font());
    const int baseHeight = panel.sizeHint().height();
    for (int ticked = 1; ticked <= RULE_MASK_SIZE; ++ticked)
    {
        Box(panel, IDC_NEIGHBOR0 + ticked - 1)->click();
        const int rows = std::max(12, ticked);
        QCOMPARE(panel.GetRowCount(), rows);
        for (int count = 1; count <= 27; ++count)
        {
            QCOMPARE(Box(panel, IDC_BIRTH0 + count)->isHidden(), count > rows);
            QCOMPARE(Box(panel, IDC_DEATH0 + count)->isHidden(), count > rows);
        }
        QCOMPARE(panel.sizeHint().height(), baseHeight + units.ToPixelsY(8 * (rows - 12)));

        // Labels for every row, and the field, the drop-down and Commit below the last one.
        QStringList counts;
        for (int count = 1; count <= rows; ++count)
            counts << QString::number(count);
        bool labelled = false;
        for (const QLabel* label : panel.findChildren<QLabel*>())
            if (label->text() == counts.join('\n'))
                labelled = label->geometry().bottom() >=
                           Box(panel, IDC_BIRTH0 + rows)->geometry().center().y();
        QVERIFY2(labelled, qPrintable(QString("%1 rows").arg(rows)));
        const int lastRow = Box(panel, IDC_DEATH0 + rows)->geometry().bottom();
        const QWidget* field = panel.GetRuleField();
        const QWidget* known = panel.GetKnownRulesBox();
        const QWidget* commit = FindDlgItem(&panel, IDC_COMMIT);
        QVERIFY(field->geometry().top() > lastRow);
        QVERIFY(known->geometry().top() > field->geometry().bottom());
        QVERIFY(commit->geometry().top() > known->geometry().bottom());
    }

    // Fewer neighbours shrink the table again.
    for (int n = 0; n < 20; ++n)
        Box(panel, IDC_NEIGHBOR0 + n)->click();
    QCOMPARE(panel.GetRowCount(), 12);
    QVERIFY(Box(panel, IDC_BIRTH0 + 13)->isHidden());
    QCOMPARE(panel.sizeHint().height(), baseHeight);
}

void RulesPanelTest::HighCountsAreEditable()
{
    CRulesPanel panel;
    CRules clouds;
    CRuleError error;
    QVERIFY(ParseRule("3D13..26/13,14,17..19", clouds, error));
    panel.SetRules(clouds);
    QCOMPARE(panel.GetRowCount(), 26);
    for (int count = 13; count <= 26; ++count)
    {
        QCOMPARE(Ticked(panel, IDC_BIRTH0 + count), clouds.birth[count] != 0);
        QCOMPARE(Ticked(panel, IDC_DEATH0 + count), clouds.death[count] != 0);
    }
    Box(panel, IDC_BIRTH0 + 20)->click();
    Box(panel, IDC_DEATH0 + 26)->click();
    CRules edited = clouds;
    edited.birth[20] = 1;
    edited.death[26] = 1;
    VerifyAgree(panel, edited);
}

void RulesPanelTest::ScrollsToTheFocusedControl()
{
    CRulesPanel panel;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        Box(panel, IDC_NEIGHBOR0 + n)->click();
    QVERIFY(panel.minimumSizeHint().height() < panel.sizeHint().height());
    panel.resize(panel.sizeHint().width(), panel.sizeHint().height() / 2);
    panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&panel));

    const auto bars = panel.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 1);
    QScrollBar* bar = bars.front();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->geometry().left() >= FindDlgItem(&panel, IDC_DEATH0 + 1)->geometry().right());

    QWidget* commit = FindDlgItem(&panel, IDC_COMMIT);
    QVERIFY(!panel.rect().contains(commit->geometry()));
    commit->setFocus();
    QVERIFY(panel.rect().contains(commit->geometry()));
    QVERIFY(bar->value() > 0);
    QWidget* first = FindDlgItem(&panel, IDC_NEIGHBOR0);
    first->setFocus();
    QVERIFY(panel.rect().contains(first->geometry()));

    // Tall enough, the panel does not scroll.
    panel.resize(panel.sizeHint());
    QVERIFY(!bar->isVisible());
    QVERIFY(panel.rect().contains(commit->geometry()));
}

void RulesPanelTest::MarksARefusedRule()
{
    CRulesPanel panel;
    QLineEdit* field = panel.GetRuleField();
    const QString toolTip = field->toolTip();
    const QColor base = field->palette().color(QPalette::Base);

    // The error's position counts bytes; the column counts characters.
    field->setText(QString::fromUtf8("\xc3\xa9\xc3\xa9x"));
    panel.MarkRuleError({4, "a digit"});
    QVERIFY(panel.HasRuleError());
    const QString message = QString("Rule not understood at column 3: a digit");
    QCOMPARE(panel.RuleErrorText({4, "a digit"}), message);
    QCOMPARE(field->toolTip(), message);
    QCOMPARE(field->cursorPosition(), 2);
    QVERIFY(field->palette().color(QPalette::Base) != base);
    QCOMPARE(panel.RuleErrorText({99, "end"}), QString("Rule not understood at column 4: end"));

    // Editing takes the mark away.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!panel.HasRuleError());
    QCOMPARE(field->toolTip(), toolTip);
    QCOMPARE(field->palette().color(QPalette::Base), base);
}

void RulesPanelTest::CommitAndEnterSendTheCommand()
{
    CRulesPanel panel;
    QSignalSpy sent(&panel, &CRulesPanel::CommandSent);
    Box(panel, IDC_COMMIT)->click();
    QTest::keyClick(panel.GetRuleField(), Qt::Key_Return);
    QTest::keyClick(panel.GetRuleField(), Qt::Key_Enter);
    QCOMPARE(sent.count(), 3);
    for (const QList<QVariant>& arguments : sent)
        QCOMPARE(arguments.at(0).toInt(), IDC_COMMIT);
}

void RulesPanelTest::LaysOutTheTemplate()
{
    CRulesPanel panel;
    const CDialogUnits units(panel.font());
    QCOMPARE(panel.sizeHint().height(), units.ToPixelsY(286));

    struct SPlace
    {
        int id, x, y, cx, cy;
    };
    const SPlace places[] = {
        {1000, 12, 21, 8, 8},
        {1014, 36, 65, 8, 8},
        {1022, 24, 100, 8, 8},
        {IDC_BIRTH1, 22, 140, 8, 8},
        {IDC_BIRTH1 + 11, 22, 228, 8, 8},
        {IDC_DEATH1 + 7, 38, 196, 8, 8},
        {IDC_DEATH1 + 11, 38, 228, 8, 8},
        {IDC_RULE_TEXT, 5, 240, 80, 12},
        {IDC_COMMIT, 5, 272, 45, 10},
    };
    // Check boxes may grow about their centre line to fit the style's mark.
    for (const SPlace& place : places)
    {
        const QRect expected = units.ToPixels(place.x, place.y, place.cx, place.cy);
        const QRect actual = FindDlgItem(&panel, place.id)->geometry();
        QCOMPARE(actual.left(), expected.left());
        QVERIFY2(qAbs(actual.center().y() - expected.center().y()) <= 1,
                 qPrintable(QString("control %1").arg(place.id)));
        QVERIFY(actual.height() >= expected.height() && actual.width() >= expected.width());
    }
    QVERIFY(panel.sizeHint().width() > panel.GetKnownRulesBox()->geometry().right());

    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        texts << label->text();
    QStringList counts;
    for (int count = 1; count <= 12; ++count)
        counts << QString::number(count);
    QVERIFY(texts.contains("Neighbors"));
    QVERIFY(texts.contains("Birth/Death"));
    QVERIFY(texts.contains(counts.join('\n')));
    QCOMPARE(Box(panel, IDC_COMMIT)->text(), QString("Commit"));
    for (int n = 0; n < 27; ++n)
        QVERIFY(Box(panel, IDC_NEIGHBOR0 + n)->text().isEmpty());
    for (int count = 1; count <= 27; ++count)
    {
        QVERIFY(Box(panel, IDC_BIRTH0 + count)->text().isEmpty());
        QVERIFY(Box(panel, IDC_DEATH0 + count)->text().isEmpty());
    }
}

void RulesPanelTest::TabFollowsTemplateOrder_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("12 rows") << false;
    QTest::newRow("18 rows") << true;
}

void RulesPanelTest::TabFollowsTemplateOrder()
{
    QFETCH(bool, threeD);

    CRulesPanel panel;
    panel.SetRules(PresetRules(threeD));
    panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&panel));

    QList<QWidget*> expected;
    for (int n = 0; n < 27; ++n)
        expected << FindDlgItem(&panel, IDC_NEIGHBOR0 + n);
    expected << FindDlgItem(&panel, IDC_BIRTH1) << FindDlgItem(&panel, IDC_DEATH1);
    for (int count = 2; count <= 12; ++count)
        expected << FindDlgItem(&panel, IDC_BIRTH0 + count);
    for (int count = 2; count <= 12; ++count)
        expected << FindDlgItem(&panel, IDC_DEATH0 + count);
    for (int count = 13; count <= panel.GetRowCount(); ++count)
        expected << FindDlgItem(&panel, IDC_BIRTH0 + count)
                 << FindDlgItem(&panel, IDC_DEATH0 + count);
    expected << panel.GetRuleField() << panel.GetKnownRulesBox() << FindDlgItem(&panel, IDC_COMMIT)
             << FindDlgItem(&panel, IDC_NEIGHBOR0);

    expected.front()->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, expected);
}

QTEST_MAIN(RulesPanelTest)
#include "RulesPanelTest.moc"
