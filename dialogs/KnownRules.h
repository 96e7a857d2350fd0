// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleNotation.h"

#include <QString>

#include <vector>

// The program's own presets, which set the box as well as the rules when applied.
enum class ERulePreset
{
    None,
    Preset2D,
    Preset3D,
};

// A rule with a name, offered by the Life Rules panel's drop-down.
struct CKnownRule
{
    QString name; // translated
    CRules rules;
    ERulePreset preset = ERulePreset::None;
};

// The named rules in the order the drop-down lists them: the two presets first, then rules
// from the 3D Life literature.
const std::vector<CKnownRule>& KnownRules();

// The index in KnownRules() of the entry whose rules are exactly `rules`, or -1.
int FindKnownRule(const CRules& rules);
