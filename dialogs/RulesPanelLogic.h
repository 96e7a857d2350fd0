// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleNotation.h"

class QWidget;

// Between the Life Rules panel's boxes and a rule set. Neighbour box n = 9g + 3r + c
// (frame g, row r, column c) stands for the offset (c - 1, r - 1, g - 1); the birth and death
// boxes IDC_BIRTH0 + k and IDC_DEATH0 + k stand for the count k, 1 to 27. A box the panel
// lacks is skipped both ways.

// The counts the birth and death table always shows, 1 to this.
constexpr int RULE_PANEL_MIN_ROWS = 12;
// The highest count that has a row.
constexpr int RULE_PANEL_MAX_ROWS = RULE_TABLE_SIZE - 1;

// The mask entry of neighbour box n, 0..26.
int MaskEntryOfNeighborBox(int n);

// How many mask entries are set.
int MaskEntryCount(const CRules& rules);

// The rows the birth and death table shows for a rule set: every count its mask can give, and
// at least RULE_PANEL_MIN_ROWS.
int TableRowsFor(const CRules& rules);

// Sets every box the panel has from the rule set, the rows it hides too.
void ShowBoxes(const CRules& rules, QWidget* panel);

// Reads the neighbour boxes and the birth and death boxes of the counts 1 to `rows` into the
// rule set: ticked gives 1, clear 0. Everything else keeps its entry.
void ReadBoxes(const QWidget* panel, int rows, CRules& rules);
