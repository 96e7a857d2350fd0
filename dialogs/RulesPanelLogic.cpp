// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RulesPanelLogic.h"

#include <algorithm>
#include <iterator>

int maskEntryOfNeighborBox(int n)
{
    const int group = n / 9, row = n / 3 % 3, column = n % 3;
    return 9 * column + 3 * row + group;
}

int maskEntryCount(const CRules& rules)
{
    return static_cast<int>(
        std::count_if(std::begin(rules.mask), std::end(rules.mask), [](auto e) { return e != 0; }));
}

int tableRowsFor(const CRules& rules)
{
    return std::clamp(maskEntryCount(rules), rulesPanelMinRows, rulesPanelMaxRows);
}
