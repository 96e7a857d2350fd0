// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleNotation.h"

// Between the Life Rules panel's boxes and a rule set. Neighbour box n = 9g + 3r + c
// (frame g, row r, column c) stands for the offset (c - 1, r - 1, g - 1); the birth and death
// boxes of row k stand for the count k, 1 to 27.

// The counts the birth and death table always shows, 1 to this.
constexpr int rulesPanelMinRows = 12;
// The highest count that has a row.
constexpr int rulesPanelMaxRows = RULE_TABLE_SIZE - 1;

// The mask entry of neighbour box n, 0..26.
int maskEntryOfNeighborBox(int n);

// How many mask entries are set.
int maskEntryCount(const CRules& rules);

// The rows the birth and death table shows for a rule set: every count its mask can give, and
// at least rulesPanelMinRows.
int tableRowsFor(const CRules& rules);
