#pragma once

#include "DialogTemplate.h"
#include "Slide.h"

#include <QAbstractButton>

#include <algorithm>
#include <array>
#include <cstdint>

// A slide's rule set by value, to compare before and after.
struct SRules
{
    std::array<std::uint8_t, 27> mask;
    std::array<std::uint8_t, 26> birth;
    std::array<std::uint8_t, 26> death;
    bool operator==(const SRules&) const = default;
};

inline SRules RulesOf(const CSlide& slide)
{
    SRules rules;
    std::copy_n(slide.m_mask, 27, rules.mask.begin());
    std::copy_n(slide.m_birth, 26, rules.birth.begin());
    std::copy_n(slide.m_death, 26, rules.death.begin());
    return rules;
}

// The Life Rules panel's box `id`, or null.
inline QAbstractButton* Box(const QWidget& panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(&panel, id));
}
