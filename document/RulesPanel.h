// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KnownRules.h"
#include "RuleNotation.h"
#include "RulesPanelLogic.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

// The names the main frame, the document and their tests still use; they go with CRulesPanel
// once those take RulesPanel.
using ERulePreset = RulePreset;
using CKnownRule = KnownRule;
inline const std::vector<KnownRule>& KnownRules()
{
    return knownRules();
}
inline int FindKnownRule(const CRules& rules)
{
    return findKnownRule(rules);
}
constexpr int RULE_PANEL_MIN_ROWS = rulesPanelMinRows;
constexpr int RULE_PANEL_MAX_ROWS = rulesPanelMaxRows;

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

// The Life Rules panel as the framework's main frame docks it, placed in dialog units. The
// plain Qt panel of the window to come is RulesPanel.
//
// 27 neighbour boxes in three frames, one per layer of the 3 x 3 x 3
// neighbourhood; the birth and death boxes, one row per count from 1 up to what the rule set
// needs; the rule as text; a drop-down of named rules; and Commit. The three agree: a box
// edit rewrites the text and picks the named rule it matches, a named rule chosen sets the
// boxes and the text, a typed rule waits for Commit. Nothing reaches the slide before Commit,
// which the document handles. The panel scrolls when it is shorter than its table.
class CRulesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CRulesPanel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Shows a rule set and drops every edit not committed, and the error mark.
    void SetRules(const CRules& rules);
    // The rule set the boxes show: their entries over the last rule set shown or chosen.
    CRules GetBoxRules() const;
    // What Commit applies: the typed rule when the text was typed in, else the boxes. False,
    // with the reason, when the typed text does not parse.
    bool GetCommitRules(CRules& rules, CRuleError& error) const;
    // The program preset chosen in the drop-down, while nothing has been edited since.
    ERulePreset GetChosenPreset() const { return m_chosenPreset; }

    // Marks the rule field as refused, the reason in its tool tip, until it is edited or
    // new rules are shown; the cursor goes to where the text went wrong.
    void MarkRuleError(const CRuleError& error);
    bool HasRuleError() const { return m_ruleError; }
    // "Rule not understood at column N: ..." for the rule now in the field.
    QString RuleErrorText(const CRuleError& error) const;

    // Rows of the birth and death table now shown: counts 1 to this.
    int GetRowCount() const { return m_rows; }
    QLineEdit* GetRuleField() const { return m_ruleField; }
    QComboBox* GetKnownRulesBox() const { return m_knownRules; }

signals:
    // A command for the frame's routing: IDC_COMMIT from Commit or Enter in the rule field.
    void CommandSent(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct SPlaced
    {
        QPointer<QWidget> widget; // a control may be deleted under the panel
        QRect rect;               // with the table at its fewest rows, unscrolled
        bool belowTable;
    };

    void OnBoxToggled();
    void OnKnownRuleChosen(int index);
    void OnRuleEdited(const QString& text);
    void ShowRows(int rows);
    int RowsNeeded() const;
    void ShowRuleText(const CRules& rules);
    void ClearRuleError();
    int ContentHeight() const;
    void LayOut();
    void EnsureVisible(QWidget* child);

    std::vector<SPlaced> m_placed;
    QSize m_templateSize; // with the table at its fewest rows
    CRules m_base;
    int m_rows = RULE_PANEL_MIN_ROWS;
    bool m_typed = false;
    bool m_ruleError = false;
    bool m_settingBoxes = false;
    bool m_layingOut = false;
    ERulePreset m_chosenPreset = ERulePreset::None;
    QString m_fieldToolTip;
    QLineEdit* m_ruleField = nullptr;
    QComboBox* m_knownRules = nullptr;
    QLabel* m_countLabels = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};
