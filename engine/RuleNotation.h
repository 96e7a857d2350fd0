// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleSet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CSlide;

// A rule set by value, each entry 0 or 1: what the notation reads and writes, the files
// store and the Life Rules panel shows.
struct CRules
{
    std::uint8_t mask[RULE_MASK_SIZE] = {};
    std::uint8_t birth[RULE_TABLE_SIZE] = {};
    std::uint8_t death[RULE_TABLE_SIZE] = {};

    bool operator==(const CRules&) const = default;
};

// The slide's rule set, any nonzero entry read as 1.
CRules GetRules(const CSlide& slide);
// Replaces the slide's mask and tables; nothing else of the slide changes.
void SetRules(CSlide& slide, const CRules& rules);

// Where and why a text was refused: `position` is the 0-based offset of the first character
// that does not fit, `message` says what was expected there.
struct CRuleError
{
    std::size_t position = 0;
    std::string message;
};

// Reads a rule in any accepted notation (see the README): "3D5..7/6", "3D3/3H", Bays' "4555",
// the Life-like "B3/S23" and "23/3", and Ostrel's own form for any other mask ("3D3,4/4/FE",
// "3D5/6/0x2490492"). Every form sets all entries of both tables: a count that is not listed
// means death for a live cell and no birth. On failure returns false, fills `error` and
// leaves `rules` untouched.
bool ParseRule(std::string_view text, CRules& rules, CRuleError& error);

// The canonical text of a rule set; ParseRule gives back exactly the same rule set, counts
// the mask cannot reach included.
std::string FormatRule(const CRules& rules);
