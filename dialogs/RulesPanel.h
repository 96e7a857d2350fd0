// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KnownRules.h"
#include "RuleNotation.h"
#include "RulesPanelLogic.h"

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The Life Rules panel: 27 neighbour boxes in three frames, one per layer of the 3 x 3 x 3
// neighbourhood; the birth and death boxes, one row per count from 1 up to what the rule set
// needs; the rule as text; a drop-down of named rules; and Commit. The three agree: a box
// edit rewrites the text and picks the named rule it matches, a named rule chosen sets the
// boxes and the text, a typed rule waits for Commit. Nothing reaches the slide before Commit,
// which the panel only asks for. The boxes scroll when the panel is shorter than its table.
//
// The boxes are named for tests and tools: "neighbor<n>" (n = 9 * frame + 3 * row + column),
// "birth<k>" and "death<k>" for the count k, and "commit".
class RulesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RulesPanel(QWidget* parent = nullptr);

    // Tall enough for the whole table; shorter, the boxes scroll.
    QSize sizeHint() const override;

    // Shows a rule set and drops every edit not committed, and the error mark.
    void setRules(const CRules& rules);
    // The rule set the boxes show: their entries over the last rule set shown or chosen.
    CRules boxRules() const;
    // What Commit applies: the typed rule when the text was typed in, else the boxes. False,
    // with the reason, when the typed text does not parse.
    bool commitRules(CRules& rules, CRuleError& error) const;
    // The program preset chosen in the drop-down, while nothing has been edited since.
    RulePreset chosenPreset() const { return m_chosenPreset; }

    // Marks the rule field as refused, the reason in its tool tip, until it is edited or
    // new rules are shown; the cursor goes to where the text went wrong.
    void markRuleError(const CRuleError& error);
    bool hasRuleError() const { return m_ruleError; }
    // "Rule not understood at column N: ..." for the rule now in the field.
    QString ruleErrorText(const CRuleError& error) const;

    // Rows of the birth and death table now shown: counts 1 to this.
    int rowCount() const { return m_rows; }
    QLineEdit* ruleField() const { return m_ruleField; }
    QComboBox* knownRulesBox() const { return m_knownRules; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Commit, or Enter in the rule field.
    void commitRequested();

private:
    QWidget* makeNeighborFrames();
    QWidget* makeTable();
    void showBoxes(const CRules& rules);
    void readBoxes(int rows, CRules& rules) const;
    void onBoxToggled();
    void onKnownRuleChosen(int index);
    void onRuleEdited(const QString& text);
    void showRows(int rows);
    void showRuleText(const CRules& rules);
    void clearRuleError();

    std::array<QCheckBox*, RULE_MASK_SIZE> m_neighbors{};
    std::array<QCheckBox*, RULE_TABLE_SIZE> m_birth{}; // by count; none for 0
    std::array<QCheckBox*, RULE_TABLE_SIZE> m_death{};
    std::array<QLabel*, RULE_TABLE_SIZE> m_countLabels{};
    CRules m_base;
    int m_rows = rulesPanelMinRows;
    bool m_typed = false;
    bool m_ruleError = false;
    bool m_settingBoxes = false;
    RulePreset m_chosenPreset = RulePreset::None;
    QString m_fieldToolTip;
    QScrollArea* m_scrollArea = nullptr;
    QVBoxLayout* m_controls = nullptr; // the field, the drop-down and Commit
    QLineEdit* m_ruleField = nullptr;
    QComboBox* m_knownRules = nullptr;
    QPushButton* m_commit = nullptr;
};
