// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KnownRules.h"
#include "RuleSet.h"
#include "RulesPanel.h"
#include "Slide.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

// A slide's rule set by value and as stored, to compare before and after.
struct SRules
{
    std::array<std::uint8_t, RULE_MASK_SIZE> mask;
    std::array<std::uint8_t, RULE_TABLE_SIZE> birth;
    std::array<std::uint8_t, RULE_TABLE_SIZE> death;
    bool operator==(const SRules&) const = default;
};

inline SRules RulesOf(const CSlide& slide)
{
    SRules rules;
    std::copy_n(slide.m_mask, RULE_MASK_SIZE, rules.mask.begin());
    std::copy_n(slide.m_birth, RULE_TABLE_SIZE, rules.birth.begin());
    std::copy_n(slide.m_death, RULE_TABLE_SIZE, rules.death.begin());
    return rules;
}

// The Life Rules panel's box or button of that object name ("neighbor13", "birth3",
// "death20", "commit"), or null.
inline QAbstractButton* Box(const QWidget& panel, const QString& name)
{
    return panel.findChild<QAbstractButton*>(name);
}

// The index in knownRules() of the rule whose name starts with `name`, or -1.
inline int KnownRuleNamed(const QString& name)
{
    const auto& known = knownRules();
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].name.startsWith(name))
            return static_cast<int>(i);
    return -1;
}

// Picks entry `index` of the panel's drop-down as a user does.
inline void ChooseKnownRule(RulesPanel& panel, int index)
{
    QComboBox* box = panel.knownRulesBox();
    box->setCurrentIndex(index);
    emit box->activated(index);
}
