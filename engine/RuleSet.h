// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The shape of a rule set: the neighbour mask has one entry per offset of the 3 x 3 x 3 cube,
// entry 9(dx+1) + 3(dy+1) + (dz+1); the centre is the cell itself. The birth and death
// tables have one entry per neighbour count the mask can give, 0 up to all 27 entries.
constexpr int RULE_MASK_SIZE = 27;
constexpr int RULE_MASK_CENTRE = 13;
constexpr int RULE_TABLE_SIZE = RULE_MASK_SIZE + 1;
