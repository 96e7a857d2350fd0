// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KnownRules.h"

#include "Slide.h"

#include <QCoreApplication>

namespace
{
struct NamedText
{
    const char* name;
    const char* text;
};

// Bays' four digits E_l E_u F_l F_u read: survive on E_l..E_u, born on F_l..F_u, Moore 26.
constexpr NamedText namedTexts[] = {
    {QT_TRANSLATE_NOOP("KnownRules", "Bays 4555"), "3D4,5/5"},
    {QT_TRANSLATE_NOOP("KnownRules", "Bays 5766: survive 5-7, birth 6 (the classic 3D start)"),
     "3D5..7/6"},
    {QT_TRANSLATE_NOOP("KnownRules", "Bays 5655"), "3D5,6/5"},
    {QT_TRANSLATE_NOOP("KnownRules", "Bays 6855"), "3D6..8/5"},
    {QT_TRANSLATE_NOOP("KnownRules", "Survive 4,7, birth 5,8 (10c/10 spaceship)"), "3D4,7/5,8"},
    {QT_TRANSLATE_NOOP("KnownRules", "Hexahedral (H): survive 3, birth 3"), "3D3/3H"},
    {QT_TRANSLATE_NOOP("KnownRules", "Clouds: survive 13-26, birth 13,14,17-19"),
     "3D13..26/13,14,17..19"},
};

CRules presetRules(bool threeD)
{
    CSlide slide(10, 10, 1);
    threeD ? slide.Preset3D(10) : slide.Preset2D(10);
    return GetRules(slide);
}

std::vector<KnownRule> BuildknownRules()
{
    std::vector<KnownRule> rules;
    rules.push_back({QCoreApplication::translate("KnownRules", "Ostrel 3D preset"),
                     presetRules(true), RulePreset::Preset3D});
    rules.push_back({QCoreApplication::translate("KnownRules", "Ostrel 2D preset (Conway's Life)"),
                     presetRules(false), RulePreset::Preset2D});
    for (const NamedText& named : namedTexts)
    {
        KnownRule rule{QCoreApplication::translate("KnownRules", named.name), {}};
        CRuleError error;
        if (ParseRule(named.text, rule.rules, error))
            rules.push_back(rule);
    }
    return rules;
}
} // namespace

const std::vector<KnownRule>& knownRules()
{
    static const std::vector<KnownRule> rules = BuildknownRules();
    return rules;
}

int findKnownRule(const CRules& rules)
{
    const std::vector<KnownRule>& known = knownRules();
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].rules == rules)
            return static_cast<int>(i);
    return -1;
}
