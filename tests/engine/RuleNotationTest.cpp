// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RuleNotation.h"
#include "Slide.h"

#include <gtest/gtest.h>

#include <array>
#include <compare>
#include <random>
#include <set>
#include <string>

namespace
{
struct COffset
{
    int dx, dy, dz;
    auto operator<=>(const COffset&) const = default;
};

std::set<COffset> Offsets(const CRules& rules)
{
    std::set<COffset> offsets;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        if (rules.mask[n])
            offsets.insert({n / 9 - 1, n / 3 % 3 - 1, n % 3 - 1});
    return offsets;
}

// The neighbourhoods by their geometry, built apart from the notation's own tables.
std::set<COffset> Neighbourhood(const std::string& name)
{
    std::set<COffset> offsets;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
            {
                const int nonZero = (dx != 0) + (dy != 0) + (dz != 0);
                const bool take = name == "moore"          ? nonZero > 0
                                  : name == "faces"        ? nonZero == 1
                                  : name == "edges"        ? nonZero == 2
                                  : name == "corners"      ? nonZero == 3
                                  : name == "plane"        ? dz == 0 && nonZero > 0
                                  : name == "faces+edges"  ? nonZero == 1 || nonZero == 2
                                  : name == "faces+centre" ? nonZero <= 1
                                  : name == "hex"
                                      ? nonZero == 1 || (nonZero == 2 && dx + dy + dz == 0)
                                      : false;
                if (take)
                    offsets.insert({dx, dy, dz});
            }
    return offsets;
}

std::set<int> Survive(const CRules& rules)
{
    std::set<int> counts;
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
        if (!rules.death[c])
            counts.insert(c);
    return counts;
}

std::set<int> Birth(const CRules& rules)
{
    std::set<int> counts;
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
        if (rules.birth[c])
            counts.insert(c);
    return counts;
}

struct CRuleCase
{
    const char* text;
    const char* neighbourhood;
    std::set<int> survive;
    std::set<int> birth;
    const char* canonical;
};

const CRuleCase RULE_CASES[] = {
    {"3D5..7/6", "moore", {5, 6, 7}, {6}, "3D5..7/6"},
    {"3D4,7/5,8", "moore", {4, 7}, {5, 8}, "3D4,7/5,8"},
    {"3D3/3H", "hex", {3}, {3}, "3D3/3H"},
    {"3d3/3h", "hex", {3}, {3}, "3D3/3H"},
    {"3D2..4/3V", "faces", {2, 3, 4}, {3}, "3D2..4/3F"},
    {"3D1/1f", "faces", {1}, {1}, "3D1/1F"},
    {"3D0..3/2C", "corners", {0, 1, 2, 3}, {2}, "3D0..3/2C"},
    {"3D4..6/4E", "edges", {4, 5, 6}, {4}, "3D4..6/4E"},
    {"3D5,6,7,8/6,7", "moore", {5, 6, 7, 8}, {6, 7}, "3D5..8/6,7"},
    {"3D26/24..26", "moore", {26}, {24, 25, 26}, "3D26/24..26"},
    {"3D1,2..3,5/", "moore", {1, 2, 3, 5}, {}, "3D1..3,5/"},
    {"3D/", "moore", {}, {}, "3D/"},
    {"  3D4/4  ", "moore", {4}, {4}, "3D4/4"},
    {"4555", "moore", {4, 5}, {5}, "3D4,5/5"},
    {"5766", "moore", {5, 6, 7}, {6}, "3D5..7/6"},
    {"B3/S23", "plane", {2, 3}, {3}, "B3/S23"},
    {"b36/s23", "plane", {2, 3}, {3, 6}, "B36/S23"},
    {"S23/B3", "plane", {2, 3}, {3}, "B3/S23"},
    {"23/3", "plane", {2, 3}, {3}, "B3/S23"},
    {"/2", "plane", {}, {2}, "B2/S"},
    {"B/S", "plane", {}, {}, "B/S"},
    {"3D3,4/4/FE", "faces+edges", {3, 4}, {4}, "3D3,4/4/FE"},
    {"3D3,4/4/ef", "faces+edges", {3, 4}, {4}, "3D3,4/4/FE"},
    {"3D1..27/27/FO",
     "faces+centre",
     []
     {
         std::set<int> s;
         for (int c = 1; c <= 27; ++c)
             s.insert(c);
         return s;
     }(),
     {27},
     "3D1..27/27/FO"},
    // Plane counts above 8 do not fit the one-digit form.
    {"3D9/2/0x2490492", "plane", {9}, {2}, "3D9/2/0x2490492"},
    {"3D9/2/0X0002490492", "plane", {9}, {2}, "3D9/2/0x2490492"},
    {"3D/2/0x0", "none", {}, {2}, "3D/2/0x0"},
};

class RuleCases : public testing::TestWithParam<CRuleCase>
{
};

TEST_P(RuleCases, ReadsTheTablesAndMaskAndWritesTheCanonicalForm)
{
    const CRuleCase& c = GetParam();
    CRules rules;
    CRuleError error;
    ASSERT_TRUE(ParseRule(c.text, rules, error)) << error.position << ": " << error.message;
    EXPECT_EQ(Offsets(rules), Neighbourhood(c.neighbourhood));
    EXPECT_EQ(Survive(rules), c.survive);
    EXPECT_EQ(Birth(rules), c.birth);
    EXPECT_EQ(FormatRule(rules), c.canonical);
    CRules again;
    ASSERT_TRUE(ParseRule(FormatRule(rules), again, error)) << FormatRule(rules);
    EXPECT_EQ(again, rules);
}

INSTANTIATE_TEST_SUITE_P(Notation, RuleCases, testing::ValuesIn(RULE_CASES));

TEST(RuleNotation, HexMaskIsInvariantUnderInversionOnly)
{
    CRules rules;
    CRuleError error;
    ASSERT_TRUE(ParseRule("3D3/3H", rules, error));
    const std::set<COffset> offsets = Offsets(rules);
    ASSERT_EQ(offsets.size(), 12u);
    std::set<COffset> inverted, flippedZ;
    for (const COffset& o : offsets)
    {
        inverted.insert({-o.dx, -o.dy, -o.dz});
        flippedZ.insert({o.dx, o.dy, -o.dz});
    }
    EXPECT_EQ(inverted, offsets);
    EXPECT_NE(flippedZ, offsets);
}

TEST(RuleNotation, PresetsWriteTheirShortForms)
{
    CSlide slide(10, 10, 10);
    slide.Preset2D(20);
    EXPECT_EQ(FormatRule(GetRules(slide)), "B3/S23");
    slide.Preset3D(20);
    EXPECT_EQ(FormatRule(GetRules(slide)), "3D3,4/4/FE");

    CRules rules;
    CRuleError error;
    ASSERT_TRUE(ParseRule("B3/S23", rules, error));
    CSlide other(10, 10, 10);
    slide.Preset2D(20);
    SetRules(other, rules);
    EXPECT_EQ(GetRules(other), GetRules(slide));
}

TEST(RuleNotation, GetRulesReadsAnyNonZeroAsSet)
{
    CSlide slide(10, 10, 10);
    slide.m_mask[0] = 7;
    slide.m_birth[27] = 200;
    slide.m_death[26] = 2;
    const CRules rules = GetRules(slide);
    EXPECT_EQ(rules.mask[0], 1);
    EXPECT_EQ(rules.birth[27], 1);
    EXPECT_EQ(rules.death[26], 1);
}

// Any mask and any tables, including entries the mask cannot reach, come back exactly.
TEST(RuleNotation, RandomRuleSetsRoundTrip)
{
    std::mt19937 random(20240611);
    const std::array<const char*, 4> seeds = {"3D/", "3D/F", "3D/H", "B/S"};
    for (int i = 0; i < 4000; ++i)
    {
        CRules rules;
        CRuleError error;
        // A quarter keep a named neighbourhood, the rest draw their mask too.
        if (i % 4 == 0)
            ASSERT_TRUE(ParseRule(seeds[i / 4 % seeds.size()], rules, error));
        else
            for (auto& m : rules.mask)
                m = random() % 2;
        const int density = 1 + i % 7; // sparse to full tables
        for (int c = 0; c < RULE_TABLE_SIZE; ++c)
        {
            rules.birth[c] = (random() % 8) < static_cast<unsigned>(density) ? 1 : 0;
            rules.death[c] = (random() % 8) < static_cast<unsigned>(density) ? 1 : 0;
        }
        if (i % 3 == 0) // the plane form with small counts
            for (int c = 9; c < RULE_TABLE_SIZE; ++c)
                rules.birth[c] = 0, rules.death[c] = 1;
        const std::string text = FormatRule(rules);
        CRules back;
        ASSERT_TRUE(ParseRule(text, back, error)) << text << " at " << error.position;
        ASSERT_EQ(back, rules) << text;
    }
}

struct CErrorCase
{
    const char* text;
    std::size_t position;
};

const CErrorCase ERROR_CASES[] = {
    {"", 0},
    {"   ", 3},
    {"3D", 2},
    {"3D5", 3},
    {"3D5..", 5},
    {"3D5...7/6", 5},
    {"3D7..5/6", 5},
    {"3D28/3", 2},
    {"3D99999999999999999999/3", 2},
    {"3D5,/6", 4},
    {",3D5/6", 0},
    {"3D5/6Q", 5},
    {"3D5/6FF", 6},
    {"3D5/6/", 6},
    {"3D5/6/FEEO", 8},
    {"3D5/6/0x", 8},
    {"3D5/6/0x8000000", 8},
    {"3D5/6/0x7ffffff7", 8},
    {"B3/S239", 6},
    {"B3S23", 2},
    {"B3/B23", 3},
    {"B3/S23 x", 6},
    {"23/39", 4},
    {"2/3/4", 3},
    {"455", 3},
    {"5435", 1},
    {"4553", 3},
    {"45556", 4},
    {"Life", 0},
};

class RuleErrors : public testing::TestWithParam<CErrorCase>
{
};

TEST_P(RuleErrors, NameThePositionAndLeaveTheRulesAlone)
{
    const CErrorCase& c = GetParam();
    CRules rules;
    rules.mask[5] = 1;
    rules.death[9] = 1;
    const CRules before = rules;
    CRuleError error;
    EXPECT_FALSE(ParseRule(c.text, rules, error));
    EXPECT_EQ(error.position, c.position) << error.message;
    EXPECT_FALSE(error.message.empty());
    EXPECT_EQ(rules, before);
}

INSTANTIATE_TEST_SUITE_P(Notation, RuleErrors, testing::ValuesIn(ERROR_CASES));
} // namespace
