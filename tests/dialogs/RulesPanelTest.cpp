// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RulesPanel.h"
#include "KnownRules.h"
#include "KnownRulesBox.h"
#include "RuleNotation.h"
#include "RulesPanelLogic.h"
#include "Slide.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <random>

namespace
{
QAbstractButton* neighbor(const RulesPanel& panel, int n)
{
    return panel.findChild<QAbstractButton*>(QString("neighbor%1").arg(n));
}

// The neighbour box in frame `group`, `row` and `column`, counted from the top left.
QAbstractButton* neighbor(const RulesPanel& panel, int group, int row, int column)
{
    return neighbor(panel, 9 * group + 3 * row + column);
}

QAbstractButton* birth(const RulesPanel& panel, int count)
{
    return panel.findChild<QAbstractButton*>(QString("birth%1").arg(count));
}

QAbstractButton* death(const RulesPanel& panel, int count)
{
    return panel.findChild<QAbstractButton*>(QString("death%1").arg(count));
}

QAbstractButton* commit(const RulesPanel& panel)
{
    return panel.findChild<QAbstractButton*>("commit");
}

// A child's place in the panel's own coordinates.
QRect placeOf(const RulesPanel& panel, const QWidget* child)
{
    return QRect(child->mapTo(&panel, QPoint(0, 0)), child->size());
}

// The index in knownRules() of the rule whose name starts with `name`, or -1.
int knownRuleNamed(const QString& name)
{
    const auto& known = knownRules();
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].name.startsWith(name))
            return static_cast<int>(i);
    return -1;
}

// Picks entry `index` of the panel's drop-down as a user does.
void chooseKnownRule(RulesPanel& panel, int index)
{
    QComboBox* box = panel.knownRulesBox();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

CRules presetRules(bool threeD)
{
    CSlide slide(10, 10, 10);
    threeD ? slide.Preset3D(10) : slide.Preset2D(10);
    return GetRules(slide);
}

// The rule the field's text reads as, or a failure naming the text.
CRules fieldRules(const RulesPanel& panel)
{
    CRules rules;
    CRuleError error;
    const std::string text = panel.ruleField()->text().toStdString();
    if (!ParseRule(text, rules, error))
        qWarning("the field's rule %s does not parse: %s", text.c_str(), error.message.c_str());
    return rules;
}

// The boxes, the field and the drop-down show the same rule set, `rules`.
void verifyAgree(const RulesPanel& panel, const CRules& rules)
{
    QVERIFY(panel.boxRules() == rules);
    QVERIFY(fieldRules(panel) == rules);
    QCOMPARE(panel.knownRulesBox()->currentIndex(), findKnownRule(rules));
}
} // namespace

class RulesPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesStandForTheirOffsets_data();
    void boxesStandForTheirOffsets();
    void showsThePresets_data();
    void showsThePresets();
    void shownRulesComeBackExactly();
    void clearedBoxesClearOnlyWhatTheyShow();
    void choosingANamedRuleFillsBoxesAndField();
    void knownRulesListShowsWholeNames();
    void wheelOverTheDropDownChangesNoRule();
    void typedRuleWaitsForCommit();
    void tableGrowsWithTheMask();
    void highCountsAreEditable();
    void scrollsToTheFocusedBox();
    void marksARefusedRule();
    void commitAndEnterAskForCommit();
    void laysOutFramesTableAndControls();
    void tabStartsAtTheRuleField_data();
    void tabStartsAtTheRuleField();
};

void RulesPanelTest::boxesStandForTheirOffsets_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("entry");
    QTest::newRow("middle frame, right of centre: (1, 0, 0)") << 14 << 22;
    QTest::newRow("middle frame, below centre: (0, 1, 0)") << 16 << 16;
    QTest::newRow("bottom frame, centre: (0, 0, 1)") << 22 << 14;
    QTest::newRow("top frame, centre: (0, 0, -1)") << 4 << 12;
    QTest::newRow("the cell itself") << 13 << 13;
    QTest::newRow("top frame, top left: (-1, -1, -1)") << 0 << 0;
    QTest::newRow("top frame, top right: (1, -1, -1)") << 2 << 18;
    QTest::newRow("bottom frame, bottom left: (-1, 1, 1)") << 24 << 8;
}

void RulesPanelTest::boxesStandForTheirOffsets()
{
    QFETCH(int, n);
    QFETCH(int, entry);

    RulesPanel panel;
    neighbor(panel, n)->click();
    const CRules rules = panel.boxRules();
    for (int i = 0; i < RULE_MASK_SIZE; ++i)
        QCOMPARE(int(rules.mask[i]), i == entry ? 1 : 0);
    QCOMPARE(maskEntryOfNeighborBox(n), entry);
    verifyAgree(panel, rules); // the click rewrote the field
}

void RulesPanelTest::showsThePresets_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("2D") << false;
    QTest::newRow("3D") << true;
}

void RulesPanelTest::showsThePresets()
{
    QFETCH(bool, threeD);

    RulesPanel panel; // never shown, as when its dock is hidden
    const CRules preset = presetRules(threeD);
    panel.setRules(preset);

    for (int group = 0; group < 3; ++group)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const bool centre = row == 1 && column == 1;
                const bool expected = group == 1 ? !centre : threeD && (row == 1 || column == 1);
                QVERIFY2(neighbor(panel, group, row, column)->isChecked() == expected,
                         qPrintable(
                             QString("frame %1 row %2 column %3").arg(group).arg(row).arg(column)));
            }
    // The 3D preset counts 18 neighbours: its table shows them all.
    const int rows = threeD ? 18 : 12;
    QCOMPARE(panel.rowCount(), rows);
    const int born = threeD ? 4 : 3;
    for (int count = 1; count <= rows; ++count)
    {
        QCOMPARE(birth(panel, count)->isChecked(), count == born);
        QCOMPARE(death(panel, count)->isChecked(), count != born && count != born - 1);
    }
    verifyAgree(panel, preset);
    const int named = panel.knownRulesBox()->currentIndex();
    QVERIFY(named >= 0);
    QCOMPARE(knownRules()[named].preset, threeD ? RulePreset::Preset3D : RulePreset::Preset2D);
    QCOMPARE(panel.chosenPreset(), RulePreset::None); // shown, not chosen
}

void RulesPanelTest::shownRulesComeBackExactly()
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
        RulesPanel panel;
        panel.setRules(rules);
        verifyAgree(panel, rules);
        CRules committed;
        CRuleError error;
        QVERIFY(panel.commitRules(committed, error));
        QVERIFY(committed == rules);
    }
}

void RulesPanelTest::clearedBoxesClearOnlyWhatTheyShow()
{
    RulesPanel panel;
    const CRules preset = presetRules(true);
    panel.setRules(preset);
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->setChecked(false);

    // With no neighbour the table is back to 12 rows; what it no longer shows is the preset's.
    QCOMPARE(panel.rowCount(), 12);
    const CRules rules = panel.boxRules();
    for (int i = 0; i < RULE_MASK_SIZE; ++i)
        QCOMPARE(int(rules.mask[i]), 0);
    for (int count = 0; count < RULE_TABLE_SIZE; ++count)
    {
        const bool shown = count >= 1 && count <= 12;
        QCOMPARE(int(rules.birth[count]), shown ? 0 : int(preset.birth[count]));
        QCOMPARE(int(rules.death[count]), shown ? 0 : int(preset.death[count]));
    }
    verifyAgree(panel, rules);

    // With nothing counted as a neighbour, every live cell has count 0 and dies.
    CSlide slide(10, 10, 10);
    SetRules(slide, rules);
    slide.AddCell(5, 5, 5, true);
    slide.AddCell(5, 6, 5, true);
    slide.Step();
    QCOMPARE(slide.GetCellCount(), 0u);
}

void RulesPanelTest::choosingANamedRuleFillsBoxesAndField()
{
    RulesPanel panel;
    QCOMPARE(panel.knownRulesBox()->count(), int(knownRules().size()));
    for (int index = 0; index < int(knownRules().size()); ++index)
    {
        const KnownRule& known = knownRules()[index];
        panel.setRules(CRules{});
        chooseKnownRule(panel, index);
        verifyAgree(panel, known.rules);
        QCOMPARE(panel.knownRulesBox()->currentIndex(), index);
        QCOMPARE(panel.knownRulesBox()->currentText(), known.name);
        QCOMPARE(panel.knownRulesBox()->toolTip(), known.name); // the box may clip it
        QCOMPARE(panel.chosenPreset(), known.preset);
        CRules committed;
        CRuleError error;
        QVERIFY(panel.commitRules(committed, error));
        QVERIFY(committed == known.rules);
    }

    // A box edit after the choice makes it the user's own rule: no preset any more, and the
    // drop-down names no rule.
    chooseKnownRule(panel, knownRuleNamed("Ostrel 3D"));
    birth(panel, 1)->click();
    QCOMPARE(panel.chosenPreset(), RulePreset::None);
    verifyAgree(panel, panel.boxRules());
    QCOMPARE(panel.knownRulesBox()->currentIndex(), -1);
    // Undoing the edit names the preset again, yet only a choice makes Commit a preset.
    birth(panel, 1)->click();
    QCOMPARE(panel.knownRulesBox()->currentIndex(), knownRuleNamed("Ostrel 3D"));
    QCOMPARE(panel.chosenPreset(), RulePreset::None);
}

// The drop-down is as narrow as the panel; its open list shows every name whole, the longest
// too, inside the list's window and on the screen.
void RulesPanelTest::knownRulesListShowsWholeNames()
{
    RulesPanel panel;
    panel.resize(panel.sizeHint());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QComboBox* box = panel.knownRulesBox();
    QAbstractItemView* list = box->view();
    QStringList names;
    for (const KnownRule& rule : knownRules())
        names << rule.name;
    const QString longest =
        *std::max_element(names.begin(), names.end(),
                          [](const QString& a, const QString& b) { return a.size() < b.size(); });
    const int longestWidth = list->fontMetrics().horizontalAdvance(longest);
    QVERIFY(box->width() < longestWidth); // else there is nothing to test
    box->showPopup();
    QWidget* popup = list->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QRect viewport(list->viewport()->mapTo(popup, QPoint(0, 0)), list->viewport()->size());
    QVERIFY(popup->rect().contains(viewport));
    QVERIFY(popup->screen()->availableGeometry().contains(popup->geometry()));
    // Each entry is as wide as the list and no narrower than its name needs.
    const int needed = static_cast<KnownRulesBox*>(box)->widestEntry();
    QVERIFY(needed > longestWidth);
    QVERIFY2(list->viewport()->width() >= needed,
             qPrintable(QString("%1 of %2").arg(list->viewport()->width()).arg(needed)));
    // The painted list shows the end of the longest name: ink right of where the box ends.
    const QImage shot = list->viewport()->grab().toImage();
    const int nameRow =
        list->visualRect(box->model()->index(int(names.indexOf(longest)), 0)).center().y();
    bool inkBeyond = false;
    const QColor background = shot.pixelColor(shot.width() - 2, nameRow);
    for (int x = box->width(); x < shot.width() - 2 && !inkBeyond; ++x)
        inkBeyond = shot.pixelColor(x, nameRow) != background;
    QVERIFY(inkBeyond);
    box->hidePopup();
}

void RulesPanelTest::wheelOverTheDropDownChangesNoRule()
{
    RulesPanel panel;
    panel.setRules(presetRules(true));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.ruleField()->setFocus();
    QComboBox* box = panel.knownRulesBox();
    const int index = box->currentIndex();
    const QPointF centre = QRectF(box->rect()).center();
    QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->currentIndex(), index);
    QVERIFY(panel.boxRules() == presetRules(true));
}

void RulesPanelTest::typedRuleWaitsForCommit()
{
    RulesPanel panel;
    const CRules preset = presetRules(true);
    panel.setRules(preset);
    QLineEdit* field = panel.ruleField();
    field->selectAll();
    QTest::keyClicks(field, "3D4,7/5,8");

    // Typing changes neither the boxes nor the table; the drop-down names the typed rule.
    QVERIFY(panel.boxRules() == preset);
    QCOMPARE(panel.rowCount(), 18);
    QCOMPARE(panel.knownRulesBox()->currentIndex(), knownRuleNamed("Survive 4,7"));
    CRules committed, expected;
    CRuleError error;
    QVERIFY(ParseRule("3D4,7/5,8", expected, error));
    QVERIFY(panel.commitRules(committed, error));
    QVERIFY(committed == expected);

    // Half a rule names none; a box click drops the typed text for the boxes' rule.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(panel.knownRulesBox()->currentIndex(), -1);
    QTest::keyClick(field, '#');
    QVERIFY(!panel.commitRules(committed, error));
    neighbor(panel, 13)->click();
    QVERIFY(panel.commitRules(committed, error));
    QVERIFY(committed == panel.boxRules());
    QCOMPARE(int(committed.mask[13]), 1);
    verifyAgree(panel, committed);
}

void RulesPanelTest::tableGrowsWithTheMask()
{
    RulesPanel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const int baseHeight = panel.sizeHint().height();
    int lastHeight = baseHeight;
    for (int ticked = 1; ticked <= RULE_MASK_SIZE; ++ticked)
    {
        neighbor(panel, ticked - 1)->click();
        const int rows = std::max(12, ticked);
        QCOMPARE(panel.rowCount(), rows);
        for (int count = 1; count <= 27; ++count)
        {
            QCOMPARE(birth(panel, count)->isHidden(), count > rows);
            QCOMPARE(death(panel, count)->isHidden(), count > rows);
        }
        // Each row more asks for more room.
        QVERIFY(ticked <= 12 ? panel.sizeHint().height() == baseHeight
                             : panel.sizeHint().height() > lastHeight);
        lastHeight = panel.sizeHint().height();

        // A label for every row shown, level with its boxes.
        QApplication::processEvents(); // the layouts place them
        QStringList counts;
        for (const QLabel* label : panel.findChildren<QLabel*>())
        {
            bool isCount = false;
            const int count = label->text().toInt(&isCount);
            if (!isCount || label->isHidden())
                continue;
            counts << label->text();
            const QRect box = placeOf(panel, birth(panel, count));
            const QRect place = placeOf(panel, label);
            QVERIFY(place.top() <= box.center().y() && box.center().y() <= place.bottom());
        }
        QCOMPARE(counts.size(), rows);
    }

    // Fewer neighbours shrink the table again.
    for (int n = 0; n < 20; ++n)
        neighbor(panel, n)->click();
    QCOMPARE(panel.rowCount(), 12);
    QVERIFY(birth(panel, 13)->isHidden());
    QCOMPARE(panel.sizeHint().height(), baseHeight);
}

void RulesPanelTest::highCountsAreEditable()
{
    RulesPanel panel;
    CRules clouds;
    CRuleError error;
    QVERIFY(ParseRule("3D13..26/13,14,17..19", clouds, error));
    panel.setRules(clouds);
    QCOMPARE(panel.rowCount(), 26);
    for (int count = 13; count <= 26; ++count)
    {
        QCOMPARE(birth(panel, count)->isChecked(), clouds.birth[count] != 0);
        QCOMPARE(death(panel, count)->isChecked(), clouds.death[count] != 0);
    }
    birth(panel, 20)->click();
    death(panel, 26)->click();
    CRules edited = clouds;
    edited.birth[20] = 1;
    edited.death[26] = 1;
    verifyAgree(panel, edited);
}

void RulesPanelTest::scrollsToTheFocusedBox()
{
    RulesPanel panel;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        neighbor(panel, n)->click();
    QVERIFY(panel.minimumSizeHint().height() < panel.sizeHint().height() / 2);
    panel.resize(panel.sizeHint().width(), panel.sizeHint().height() / 2);
    panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&panel));

    auto* area = panel.findChild<QScrollArea*>();
    QScrollBar* bar = area->verticalScrollBar();
    QVERIFY(bar->isVisible());
    // The scroll bar covers no box; nothing scrolls sideways.
    const QRect barPlace = placeOf(panel, bar);
    QVERIFY(barPlace.left() > placeOf(panel, death(panel, 1)).right());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // The field, the drop-down and Commit stay in sight.
    for (const QWidget* control :
         {static_cast<QWidget*>(panel.ruleField()), static_cast<QWidget*>(panel.knownRulesBox()),
          static_cast<QWidget*>(commit(panel))})
        QVERIFY(panel.rect().contains(placeOf(panel, control)));

    const QRect viewport(area->viewport()->mapTo(&panel, QPoint(0, 0)), area->viewport()->size());
    QAbstractButton* last = death(panel, 27);
    QVERIFY(!viewport.contains(placeOf(panel, last)));
    last->setFocus();
    QVERIFY(viewport.contains(placeOf(panel, last)));
    QVERIFY(bar->value() > 0);
    QAbstractButton* first = neighbor(panel, 0);
    first->setFocus();
    QVERIFY(viewport.contains(placeOf(panel, first)));

    // Tall enough, the panel does not scroll.
    panel.resize(panel.sizeHint());
    QApplication::processEvents();
    QVERIFY(!bar->isVisible());
}

void RulesPanelTest::marksARefusedRule()
{
    RulesPanel panel;
    QLineEdit* field = panel.ruleField();
    const QString toolTip = field->toolTip();
    const QColor base = field->palette().color(QPalette::Base);

    // The error's position counts bytes; the column counts characters.
    field->setText(QString::fromUtf8("\xc3\xa9\xc3\xa9x"));
    panel.markRuleError({4, "a digit"});
    QVERIFY(panel.hasRuleError());
    const QString message = QString("Rule not understood at column 3: a digit");
    QCOMPARE(panel.ruleErrorText({4, "a digit"}), message);
    QCOMPARE(field->toolTip(), message);
    QCOMPARE(field->cursorPosition(), 2);
    QVERIFY(field->palette().color(QPalette::Base) != base);
    QCOMPARE(panel.ruleErrorText({99, "end"}), QString("Rule not understood at column 4: end"));

    // Editing takes the mark away.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!panel.hasRuleError());
    QCOMPARE(field->toolTip(), toolTip);
    QCOMPARE(field->palette().color(QPalette::Base), base);

    // So do new rules.
    panel.markRuleError({0, "a digit"});
    panel.setRules(presetRules(false));
    QVERIFY(!panel.hasRuleError());
    QCOMPARE(field->toolTip(), toolTip);
}

void RulesPanelTest::commitAndEnterAskForCommit()
{
    RulesPanel panel;
    QSignalSpy asked(&panel, &RulesPanel::commitRequested);
    commit(panel)->click();
    QTest::keyClick(panel.ruleField(), Qt::Key_Return);
    QTest::keyClick(panel.ruleField(), Qt::Key_Enter);
    QCOMPARE(asked.count(), 3);
    // A box click asks for nothing.
    neighbor(panel, 0)->click();
    QCOMPARE(asked.count(), 3);
}

// Three frames of nine boxes from top to bottom, each three rows of three; below them the
// table, birth left of death; below the boxes the field, the drop-down and Commit.
void RulesPanelTest::laysOutFramesTableAndControls()
{
    RulesPanel panel;
    panel.setRules(presetRules(true));
    panel.resize(panel.sizeHint());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    for (int group = 0; group < 3; ++group)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const QRect place = placeOf(panel, neighbor(panel, group, row, column));
                if (column > 0)
                {
                    const QRect left = placeOf(panel, neighbor(panel, group, row, column - 1));
                    QVERIFY(left.right() < place.left() && left.center().y() == place.center().y());
                }
                if (row > 0)
                {
                    const QRect above = placeOf(panel, neighbor(panel, group, row - 1, column));
                    QVERIFY(above.bottom() < place.top() && above.left() == place.left());
                }
            }
    // Each frame holds its nine boxes, one frame below the other.
    QList<QFrame*> frames;
    for (QFrame* frame : panel.findChildren<QFrame*>())
        if (frame->frameShape() == QFrame::Box)
            frames << frame;
    QCOMPARE(frames.size(), 3);
    for (int group = 0; group < 3; ++group)
    {
        QVERIFY(neighbor(panel, 9 * group)->parentWidget() == frames[group]);
        if (group > 0)
            QVERIFY(placeOf(panel, frames[group - 1]).bottom() <
                    placeOf(panel, frames[group]).top());
    }
    const int framesBottom = placeOf(panel, frames[2]).bottom();
    for (int count = 1; count <= panel.rowCount(); ++count)
    {
        const QRect born = placeOf(panel, birth(panel, count));
        const QRect dies = placeOf(panel, death(panel, count));
        QVERIFY(born.top() > framesBottom);
        QVERIFY(born.right() < dies.left() && born.center().y() == dies.center().y());
        if (count > 1)
            QVERIFY(placeOf(panel, birth(panel, count - 1)).bottom() < born.top());
    }
    const QRect field = placeOf(panel, panel.ruleField());
    const QRect known = placeOf(panel, panel.knownRulesBox());
    const QRect commitPlace = placeOf(panel, commit(panel));
    QVERIFY(field.top() > placeOf(panel, death(panel, panel.rowCount())).bottom());
    QVERIFY(known.top() > field.bottom());
    QVERIFY(commitPlace.top() > known.bottom());
    QVERIFY(panel.rect().contains(known) && panel.rect().contains(commitPlace));

    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains("Neighbors"));
    QVERIFY(texts.contains("Birth/Death"));
    QCOMPARE(commit(panel)->text(), QString("Commit"));
    for (int n = 0; n < 27; ++n)
        QVERIFY(neighbor(panel, n)->text().isEmpty());
    for (int count = 1; count <= 27; ++count)
    {
        QVERIFY(birth(panel, count)->text().isEmpty());
        QVERIFY(death(panel, count)->text().isEmpty());
    }
}

void RulesPanelTest::tabStartsAtTheRuleField_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("12 rows") << false;
    QTest::newRow("18 rows") << true;
}

// Coming into the panel lands on the rule field, where a stray key changes no rule; then
// the drop-down, Commit and the boxes in their classic order.
void RulesPanelTest::tabStartsAtTheRuleField()
{
    QFETCH(bool, threeD);

    QWidget window;
    auto* before = new QPushButton("before", &window);
    auto* panel = new RulesPanel(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(panel);
    panel->setRules(presetRules(threeD));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QList<QWidget*> expected = {before, panel->ruleField(), panel->knownRulesBox(), commit(*panel)};
    for (int n = 0; n < 27; ++n)
        expected << neighbor(*panel, n);
    expected << birth(*panel, 1) << death(*panel, 1);
    for (int count = 2; count <= 12; ++count)
        expected << birth(*panel, count);
    for (int count = 2; count <= 12; ++count)
        expected << death(*panel, count);
    for (int count = 13; count <= panel->rowCount(); ++count)
        expected << birth(*panel, count) << death(*panel, count);
    expected << before;

    before->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, expected);

    // Focus given to the panel goes to the field.
    panel->setFocus();
    QCOMPARE(QApplication::focusWidget(), panel->ruleField());
}

QTEST_MAIN(RulesPanelTest)
#include "RulesPanelTest.moc"
