// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RulesPanelLogic.h"

#include "CommandIds.h"
#include "DialogTemplate.h"

#include <QAbstractButton>

#include <algorithm>

namespace
{
QAbstractButton* Box(const QWidget* panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(panel, id));
}

// Calls `visit` with each box id and the rule entry it stands for, the counts up to `rows`,
// so that both directions pair them alike; `TRules` is CRules or const CRules.
template <typename TRules, typename TVisit>
void ForEachRuleBox(TRules& rules, int rows, TVisit visit)
{
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        visit(IDC_NEIGHBOR0 + n, rules.mask[MaskEntryOfNeighborBox(n)]);
    for (int count = 1; count <= std::min(rows, RULE_PANEL_MAX_ROWS); ++count)
    {
        visit(IDC_BIRTH0 + count, rules.birth[count]);
        visit(IDC_DEATH0 + count, rules.death[count]);
    }
}
} // namespace

int MaskEntryOfNeighborBox(int n)
{
    const int group = n / 9, row = n / 3 % 3, column = n % 3;
    return 9 * column + 3 * row + group;
}

int MaskEntryCount(const CRules& rules)
{
    return static_cast<int>(
        std::count_if(std::begin(rules.mask), std::end(rules.mask), [](auto e) { return e != 0; }));
}

int TableRowsFor(const CRules& rules)
{
    return std::clamp(MaskEntryCount(rules), RULE_PANEL_MIN_ROWS, RULE_PANEL_MAX_ROWS);
}

void ShowBoxes(const CRules& rules, QWidget* panel)
{
    if (panel == nullptr)
        return;
    ForEachRuleBox(rules, RULE_PANEL_MAX_ROWS,
                   [panel](int id, std::uint8_t entry)
                   {
                       if (QAbstractButton* box = Box(panel, id))
                           box->setChecked(entry != 0);
                   });
}

void ReadBoxes(const QWidget* panel, int rows, CRules& rules)
{
    if (panel == nullptr)
        return;
    ForEachRuleBox(rules, rows,
                   [panel](int id, std::uint8_t& entry)
                   {
                       if (const QAbstractButton* box = Box(panel, id))
                           entry = box->isChecked() ? 1 : 0;
                   });
}
