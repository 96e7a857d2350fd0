// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleNotation.h"

#include <QString>

#include <vector>

// The program's own presets, which set the box as well as the rules when applied.
enum class RulePreset
{
    None,
    Preset2D,
    Preset3D,
};

// A rule with a name, offered by the Life Rules panel's drop-down.
struct KnownRule
{
    QString name; // translated
    CRules rules;
    RulePreset preset = RulePreset::None;
};

// The named rules in the order the drop-down lists them: the two presets first, then rules
// from the 3D Life literature.
const std::vector<KnownRule>& knownRules();

// The index in knownRules() of the entry whose rules are exactly `rules`, or -1.
int findKnownRule(const CRules& rules);
