// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Behaviour of the slide on hand-made cases, checked on the engine and on the plain
// reference alike, so that the oracle of the differential test is itself held to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "RefSlide.h"
#include "Slide.h"
#include "SlideProbe.h"

namespace
{
template <typename Slide>
class SlideCases : public testing::Test
{
protected:
    // An empty slide of the given size with the given preset's rules, counters at 0.
    void Empty(int x, int y, int z)
    {
        m_slide.SetDimensions(x, y, z);
        m_slide.EraseAll();
    }
    void Add(std::initializer_list<std::tuple<int, int, int>> cells)
    {
        for (auto [x, y, z] : cells)
            m_slide.AddCell(x, y, z, true);
    }
    std::vector<CellKey> Keys(std::initializer_list<std::tuple<int, int, int>> cells)
    {
        std::vector<CellKey> keys;
        for (auto [x, y, z] : cells)
            keys.push_back(Key(x, y, z));
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    void AfterStep(CCounters expected)
    {
        m_slide.Step();
        EXPECT_EQ(CountersOf(m_slide), expected);
    }

    Slide m_slide{100, 100, 100};
};

using Slides = testing::Types<CSlide, CSparseSlide, CDenseSlide, CRefSlide>;
TYPED_TEST_SUITE(SlideCases, Slides);

TYPED_TEST(SlideCases, SizesAreClamped)
{
    struct Case
    {
        int x, y, z, cx, cy, cz;
    };
    for (const Case c : {Case{5, 2000, 0, 10, 1000, 1}, Case{-7, 9, -1, 10, 10, 1},
                         Case{1000, 10, 1000, 1000, 10, 1000}, Case{1001, 11, 2, 1000, 11, 2}})
    {
        this->m_slide.SetDimensions(c.x, c.y, c.z);
        EXPECT_EQ(SizeOf(this->m_slide), std::make_tuple(c.cx, c.cy, c.cz)) << c.x;
    }
}

TYPED_TEST(SlideCases, EdgeMarkersFollowTheClampedBox)
{
    this->Empty(100, 100, 100);
    this->m_slide.SetDimensions(100, 100, 100);
    EXPECT_EQ(CountersOf(this->m_slide), (CCounters{235, 240, 0, 0}));

    const auto flat = this->Keys(
        {{0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {0, 5, 0}, {9, 5, 0}, {0, 9, 0}, {5, 9, 0}, {9, 9, 0}});
    for (auto [x, y, z] : {std::tuple{10, 10, 1}, std::tuple{5, 5, 0}})
    {
        this->Empty(100, 100, 100);
        this->m_slide.SetDimensions(x, y, z);
        EXPECT_EQ(Cells(this->m_slide), flat);
        EXPECT_EQ(this->m_slide.m_births, 20u);
    }
}

TYPED_TEST(SlideCases, ShrinkingPrunesTheCellsOutside)
{
    this->Empty(100, 100, 100);
    this->m_slide.FillBlock();
    this->m_slide.SetDimensions(50, 50, 50);
    EXPECT_EQ(this->m_slide.m_births, 1120u);
    EXPECT_EQ(this->m_slide.m_deaths, 875u);
    int inBlock = 0;
    for (CellKey key : Cells(this->m_slide))
    {
        const int x = key & 0x3FF, y = (key >> 10) & 0x3FF, z = key >> 20;
        const bool block = std::min({x, y, z}) >= 45 && std::max({x, y, z}) <= 49;
        const int onFaces = (x == 0 || x == 49) + (y == 0 || y == 49) + (z == 0 || z == 49);
        inBlock += block;
        EXPECT_TRUE(block || onFaces >= 2) << x << "," << y << "," << z;
    }
    EXPECT_EQ(inBlock, 125);
}

TYPED_TEST(SlideCases, AddsOutsideTheBoxChangeAndCountNothing)
{
    this->Empty(30, 20, 10);
    for (auto [x, y, z] : {std::tuple{-1, 0, 0}, std::tuple{30, 0, 0}, std::tuple{0, -1, 0},
                           std::tuple{0, 20, 0}, std::tuple{0, 0, -1}, std::tuple{0, 0, 10}})
        for (bool forced : {true, false})
        {
            this->m_slide.AddCell(x, y, z, forced);
            this->m_slide.RemoveCell(x, y, z);
            EXPECT_FALSE(this->m_slide.IsAlive(x, y, z));
        }
    EXPECT_EQ(CountersOf(this->m_slide), (CCounters{0, 0, 0, 0}));
}

TYPED_TEST(SlideCases, EveryAcceptedAddAndRemoveIsCounted)
{
    this->Empty(30, 20, 10);
    this->m_slide.AddCell(3, 4, 5, true);
    this->m_slide.AddCell(3, 4, 5, false);
    this->m_slide.RemoveCell(7, 7, 7);
    EXPECT_EQ(CountersOf(this->m_slide), (CCounters{1, 2, 0, 1}));
    EXPECT_TRUE(this->m_slide.IsAlive(3, 4, 5));
}

TYPED_TEST(SlideCases, Limit2CapsUnforcedAddsAboveIt)
{
    for (int limit : {10, 0, -3})
    {
        this->Empty(30, 30, 30);
        this->m_slide.m_birthCap = limit;
        for (int x = 0; x < 10; ++x)
            this->m_slide.AddCell(x, 0, 0, true);
        this->m_slide.AddCell(0, 1, 0, false);
        this->m_slide.AddCell(1, 1, 0, false);
        EXPECT_EQ(this->m_slide.GetCellCount(), limit > 0 ? 11u : 12u) << limit;
        this->m_slide.AddCell(2, 1, 0, true);
        EXPECT_TRUE(this->m_slide.IsAlive(2, 1, 0));
    }
}

TYPED_TEST(SlideCases, EraseAllKeepsSizeLimitsAndRules)
{
    this->m_slide.Preset2D(40);
    this->m_slide.m_respawnBelow = 5;
    this->m_slide.m_birthCap = 7;
    this->m_slide.FillBlock();
    this->m_slide.Step();
    this->m_slide.EraseAll();
    EXPECT_EQ(CountersOf(this->m_slide), (CCounters{0, 0, 0, 0}));
    EXPECT_EQ(SizeOf(this->m_slide), std::make_tuple(40, 40, 1));
    EXPECT_EQ(this->m_slide.m_respawnBelow, 5);
    EXPECT_EQ(this->m_slide.m_birthCap, 7);
    EXPECT_EQ(this->m_slide.m_birth[3], 1);
    EXPECT_EQ(this->m_slide.m_mask[RULE_MASK_CENTRE], 0);
    EXPECT_TRUE(Cells(this->m_slide).empty());
}

TYPED_TEST(SlideCases, WalkIsInAscendingKeyOrder)
{
    this->Empty(100, 100, 100);
    int x, y, z;
    this->m_slide.ResetCursor();
    EXPECT_FALSE(this->m_slide.NextCell(x, y, z));
    this->Add({{0, 0, 1}, {0, 1, 0}, {5, 0, 0}, {99, 99, 99}, {64, 0, 0}, {63, 0, 0}});
    const auto expected =
        this->Keys({{5, 0, 0}, {63, 0, 0}, {64, 0, 0}, {0, 1, 0}, {0, 0, 1}, {99, 99, 99}});
    EXPECT_EQ(CellsOneByOne(this->m_slide), expected);
    EXPECT_EQ(Cells(this->m_slide), expected);
}

// Full words are walked 64 cells at a time when the batch has room for them.
TYPED_TEST(SlideCases, WalkOverFullWords)
{
    struct Case
    {
        int sizeX, from, to; // cells [from, to) of row (y 3, z 2)
    };
    for (const Case c : {Case{100, 0, 64}, Case{200, 64, 192}, Case{128, 63, 128},
                         Case{1000, 0, 1000}, Case{130, 1, 129}})
    {
        this->Empty(c.sizeX, 10, 5);
        std::vector<CellKey> expected;
        for (int x = c.from; x < c.to; ++x)
        {
            this->m_slide.AddCell(x, 3, 2, true);
            expected.push_back(Key(x, 3, 2));
        }
        this->m_slide.AddCell(7, 4, 2, true);
        expected.push_back(Key(7, 4, 2));
        EXPECT_EQ(Cells(this->m_slide), expected) << c.sizeX << " " << c.from;
        EXPECT_EQ(CellsOneByOne(this->m_slide), expected) << c.sizeX << " " << c.from;
    }
}

// A cell removed ahead of the cursor is not walked, whether its row is the one the scan stands
// at, one of the rows of the block it scans, or one beyond. (The engine reads its first words
// at once, one row each here, and may show cells removed from them after the walk began.)
TYPED_TEST(SlideCases, WalkSkipsRowsEmptiedAheadOfIt)
{
    constexpr int kRead = CSlide::kWalkAhead, kRows = kRead + 128;
    for (int removed : {kRead, kRead + 2, kRead + 62, kRows - 1})
    {
        this->Empty(100, kRows, 3);
        std::vector<CellKey> expected;
        for (int y = 0; y < kRows; ++y)
        {
            this->m_slide.AddCell(5, y, 1, true);
            if (y != removed)
                expected.push_back(Key(5, y, 1));
        }
        this->m_slide.AddCell(9, 0, 2, true);
        expected.push_back(Key(9, 0, 2));
        this->m_slide.ResetCursor();
        std::vector<CellKey> walked;
        int x, y, z;
        while (walked.size() < 2 && this->m_slide.NextCell(x, y, z))
            walked.push_back(Key(x, y, z));
        this->m_slide.RemoveCell(5, removed, 1);
        while (this->m_slide.NextCell(x, y, z))
            walked.push_back(Key(x, y, z));
        EXPECT_EQ(walked, expected) << removed;
    }
}

TYPED_TEST(SlideCases, FillBlockFillsTheCentreOnce)
{
    struct Case
    {
        int x, y, z;
        std::uint32_t cells;
        int lowZ, highZ;
    };
    for (const Case c : {Case{100, 100, 100, 1000, 45, 54}, Case{100, 100, 1, 100, 0, 0},
                         Case{10, 10, 10, 1000, 0, 9}})
    {
        this->Empty(c.x, c.y, c.z);
        this->m_slide.FillBlock();
        this->m_slide.FillBlock();
        EXPECT_EQ(CountersOf(this->m_slide), (CCounters{c.cells, c.cells, 0, 0}));
        const int low = c.x == 10 ? 0 : 45, high = c.x == 10 ? 9 : 54;
        for (CellKey key : Cells(this->m_slide))
        {
            const int x = key & 0x3FF, y = (key >> 10) & 0x3FF, z = key >> 20;
            EXPECT_TRUE(x >= low && x <= high && y >= low && y <= high && z >= c.lowZ &&
                        z <= c.highZ);
        }
    }
}

TYPED_TEST(SlideCases, CentredClusterStaysNearTheCentre)
{
    for (int depth : {100, 1})
    {
        std::uint32_t total = 0;
        for (unsigned seed = 1; seed <= 20; ++seed)
        {
            this->Empty(100, 100, depth);
            this->m_slide.Seed(seed);
            this->m_slide.RandomCluster(true);
            total += this->m_slide.GetCellCount();
            for (CellKey key : Cells(this->m_slide))
            {
                const int x = key & 0x3FF, y = (key >> 10) & 0x3FF, z = key >> 20;
                EXPECT_TRUE(x >= 43 && x <= 59 && y >= 43 && y <= 59);
                EXPECT_TRUE(depth == 1 ? z == 0 : z >= 43 && z <= 59);
            }
        }
        // About 186 cells on average in the cube, about 28 in the flat box.
        const double mean = total / 20.0;
        EXPECT_NEAR(mean, depth == 1 ? 28 : 186, depth == 1 ? 8 : 25);
    }
}

TYPED_TEST(SlideCases, ShiftedClusterStaysWithinItsRange)
{
    for (unsigned seed = 1; seed <= 30; ++seed)
    {
        this->Empty(100, 100, 100);
        this->m_slide.Seed(seed);
        this->m_slide.RandomCluster(false);
        for (CellKey key : Cells(this->m_slide))
            for (int c : {key & 0x3FF, (key >> 10) & 0x3FF, key >> 20})
                EXPECT_TRUE(c >= 43 - 17 && c <= 59 + 16) << c;
    }
}

TYPED_TEST(SlideCases, Blinker2D)
{
    this->m_slide.Preset2D(100);
    this->m_slide.EraseAll();
    this->Add({{10, 10, 0}, {11, 10, 0}, {12, 10, 0}});
    this->AfterStep({3, 2, 1, 2});
    EXPECT_EQ(Cells(this->m_slide), this->Keys({{11, 9, 0}, {11, 10, 0}, {11, 11, 0}}));
}

TYPED_TEST(SlideCases, Limit2RefusesBirthsInKeyOrder)
{
    for (int limit : {2, 3})
    {
        this->m_slide.Preset2D(100);
        this->m_slide.EraseAll();
        this->m_slide.m_birthCap = limit;
        this->Add({{10, 10, 0}, {11, 10, 0}, {12, 10, 0}});
        if (limit == 2)
        {
            this->AfterStep({2, 1, 1, 2});
            EXPECT_EQ(Cells(this->m_slide), this->Keys({{11, 10, 0}, {11, 11, 0}}));
        }
        else
            this->AfterStep({3, 2, 1, 2});
    }
}

TYPED_TEST(SlideCases, Still2DBlockAndFaceColumn)
{
    this->m_slide.Preset2D(100);
    this->m_slide.EraseAll();
    this->Add({{40, 40, 0}, {41, 40, 0}, {40, 41, 0}, {41, 41, 0}});
    this->AfterStep({4, 0, 4, 0});

    this->m_slide.EraseAll();
    this->Add({{0, 10, 0}, {0, 11, 0}, {0, 12, 0}});
    this->m_slide.Step();
    EXPECT_EQ(Cells(this->m_slide), this->Keys({{0, 11, 0}, {1, 11, 0}}));
}

TYPED_TEST(SlideCases, Small3DShapes)
{
    this->m_slide.Preset3D(100);
    this->m_slide.EraseAll();
    this->Add({{50, 50, 50}});
    this->AfterStep({0, 0, 0, 1});

    this->m_slide.EraseAll();
    for (int i = 0; i < 8; ++i)
        this->m_slide.AddCell(20 + (i & 1), 20 + (i >> 1 & 1), 20 + (i >> 2), true);
    this->AfterStep({0, 0, 0, 8});

    this->m_slide.EraseAll();
    this->Add({{20, 20, 20}, {21, 20, 20}, {20, 21, 20}, {21, 21, 20}});
    this->AfterStep({4, 0, 4, 0});
}

TYPED_TEST(SlideCases, AsymmetricMaskCountsInItsOwnDirection)
{
    this->m_slide.Preset3D(100);
    this->m_slide.EraseAll();
    std::memset(this->m_slide.m_mask, 0, RULE_MASK_SIZE);
    this->m_slide.m_mask[22] = 1; // offset (1, 0, 0)
    this->m_slide.m_birth[1] = 1;
    this->Add({{5, 5, 5}, {63, 7, 7}, {99, 8, 8}});
    this->m_slide.Step();
    // Each cell dies with a count of 0 and raises the count of its neighbour up along x;
    // nothing is born past the face x = 99.
    EXPECT_EQ(Cells(this->m_slide), this->Keys({{6, 5, 5}, {64, 7, 7}}));
}

TYPED_TEST(SlideCases, EmptyMaskKillsEveryCell)
{
    this->m_slide.Preset3D(30);
    std::memset(this->m_slide.m_mask, 0, RULE_MASK_SIZE);
    const std::uint32_t cells = this->m_slide.GetCellCount();
    this->AfterStep({0, 0, 0, cells});
}

// A full mask over a full 3 x 3 x 3 block: the centre counts 26 when dead and 27 when alive
// (it counts itself), the highest entries of the tables.
TYPED_TEST(SlideCases, TheFullMaskReachesTheLastTableEntries)
{
    struct Case
    {
        bool centre, presetTables;
        std::uint8_t birth26, death27;
        bool centreAfter;
    };
    for (const Case c : {Case{false, false, 1, 0, true}, Case{false, false, 0, 0, false},
                         Case{true, false, 0, 0, true}, Case{true, false, 1, 1, false},
                         Case{false, true, 0, 0, false}, Case{true, true, 0, 0, false}})
    {
        this->m_slide.Preset3D(30);
        std::memset(this->m_slide.m_mask, 1, RULE_MASK_SIZE);
        if (!c.presetTables)
        {
            std::memset(this->m_slide.m_birth, 0, RULE_TABLE_SIZE);
            std::memset(this->m_slide.m_death, 0, RULE_TABLE_SIZE);
            this->m_slide.m_birth[RULE_MASK_SIZE - 1] = c.birth26;
            this->m_slide.m_death[RULE_MASK_SIZE] = c.death27;
        }
        this->m_slide.EraseAll();
        for (int i = 0; i < RULE_MASK_SIZE; ++i)
            if (i != RULE_MASK_CENTRE || c.centre)
                this->m_slide.AddCell(10 + i / 9, 10 + i / 3 % 3, 10 + i % 3, true);
        this->m_slide.Step();
        EXPECT_EQ(this->m_slide.IsAlive(11, 11, 11), c.centreAfter)
            << c.centre << c.presetTables << int(c.birth26) << int(c.death27);
        // A corner counts 8 with the centre, 7 without: the preset kills it, zero tables keep it.
        EXPECT_EQ(this->m_slide.IsAlive(10, 10, 10), !c.presetTables);
    }
}

// Nothing counts a dead cell far from every live one, so it is never born, whatever
// birth[0] says; a live cell that counts nothing reads entry 0 of the death table.
TYPED_TEST(SlideCases, CountZeroNeverGivesBirth)
{
    for (std::uint8_t death0 : {0, 1})
    {
        this->m_slide.Preset3D(30);
        this->m_slide.EraseAll();
        std::memset(this->m_slide.m_birth, 1, RULE_TABLE_SIZE);
        this->m_slide.m_death[0] = death0;
        this->Add({{15, 15, 15}});
        this->m_slide.Step();
        EXPECT_FALSE(this->m_slide.IsAlive(0, 0, 0));
        EXPECT_FALSE(this->m_slide.IsAlive(20, 20, 20));
        EXPECT_EQ(this->m_slide.IsAlive(15, 15, 15), death0 == 0);
    }
}

TYPED_TEST(SlideCases, Limit1RespawnsAClusterCountedInBirth)
{
    for (int limit : {50, 0, -1})
    {
        this->m_slide.Preset3D(100);
        this->m_slide.EraseAll();
        this->m_slide.m_respawnBelow = limit;
        this->Add({{50, 50, 50}});
        this->m_slide.Seed(7);
        this->m_slide.Step();
        EXPECT_EQ(this->m_slide.m_deaths, 1u);
        EXPECT_EQ(this->m_slide.m_births, limit > 0 ? this->m_slide.GetCellCount() : 0u);
        EXPECT_EQ(this->m_slide.GetCellCount() > 0, limit > 0);
    }
}

TYPED_TEST(SlideCases, StepOnAnEmptySlideOnlyResetsCounters)
{
    this->m_slide.Preset3D(100);
    this->m_slide.EraseAll();
    this->m_slide.AddCell(1, 1, 1, true);
    this->m_slide.RemoveCell(1, 1, 1);
    this->AfterStep({0, 0, 0, 0});
}
} // namespace
