// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Walks of parts of the box: joined in order, they are the whole walk, whatever the parts, the
// batch sizes and the threads they run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "RefSlide.h"
#include "Slide.h"
#include "SlideProbe.h"

namespace
{
std::vector<CellKey> WalkBlocks(const CSlide& slide, int first, int last, std::size_t batch)
{
    std::vector<CellKey> keys, buffer(batch);
    CSlide::CWalk walk;
    slide.StartWalk(walk, first, last);
    while (const std::size_t n = slide.NextCells(walk, buffer.data(), batch))
    {
        EXPECT_LE(n, batch);
        keys.insert(keys.end(), buffer.begin(), buffer.begin() + n);
    }
    return keys;
}

// The engine's slide and the reference filled alike: the reference's walk, of a sorted set,
// is the one expected.
struct CBoth
{
    CSlide& engine;
    CRefSlide& reference;
    void Add(int x, int y, int z)
    {
        engine.AddCell(x, y, z, true);
        reference.AddCell(x, y, z, true);
    }
};

struct CWalkCase
{
    const char* name;
    int x, y, z;
    std::function<void(CBoth&)> fill;
};

void PrintTo(const CWalkCase& c, std::ostream* out)
{
    *out << c.name;
}

void Corners(CBoth& slides)
{
    int x, y, z;
    slides.engine.GetDimensions(x, y, z);
    for (int corner = 0; corner < 8; ++corner)
        slides.Add(corner & 1 ? x - 1 : 0, corner & 2 ? y - 1 : 0, corner & 4 ? z - 1 : 0);
}

// Rows of each kind of word the walk spreads: a few cells, many, all 64, and a partial last
// word; planes and 64-row blocks between them left empty.
void WordsOfEveryDensity(CBoth& slides)
{
    CRandom random(7);
    for (int z : {1, 2, 5})
        for (int y : {0, 3, 63, 64, 65, 129})
            for (int x = 0; x < 200; ++x)
            {
                const int word = x / 64;
                const bool alive = word == 0   ? x % 23 == 0
                                   : word == 1 ? random.Next() % 3 != 0
                                   : word == 2 ? true
                                               : random.Next() % 2 == 0;
                if (alive)
                    slides.Add(x, y, z);
            }
}

void Random(CBoth& slides, int count)
{
    int x, y, z;
    slides.engine.GetDimensions(x, y, z);
    CRandom random(11);
    for (int i = 0; i < count; ++i)
        slides.Add(random.Next() % x, random.Next() % y, random.Next() % z);
}

const CWalkCase kCases[] = {
    {"Empty", 100, 100, 100, [](CBoth&) {}},
    {"OneCellAtTheLastCorner", 10, 10, 10, [](CBoth& s) { s.Add(9, 9, 9); }},
    {"OneCellAtTheFirstCorner", 10, 10, 10, [](CBoth& s) { s.Add(0, 0, 0); }},
    {"Corners", 1000, 1000, 1000, Corners},
    // 130 rows: the last block of each plane is two rows short of 64.
    {"WordsOfEveryDensity", 200, 130, 7, WordsOfEveryDensity},
    {"RandomCube", 100, 100, 100, [](CBoth& s) { Random(s, 30000); }},
    {"RandomPlane", 1000, 1000, 1, [](CBoth& s) { Random(s, 50000); }},
    {"FullBlock", 64, 64, 4,
     [](CBoth& s)
     {
         s.engine.FillBlock();
         s.reference.FillBlock();
     }},
};

class SlideWalk : public testing::TestWithParam<CWalkCase>
{
protected:
    void SetUp() override
    {
        const CWalkCase& c = GetParam();
        m_slide = std::make_unique<CSlide>(c.x, c.y, c.z);
        m_slide->EraseAll();
        CRefSlide reference(c.x, c.y, c.z);
        reference.EraseAll();
        CBoth both{*m_slide, reference};
        c.fill(both);
        m_expected = Cells(reference);
    }
    std::unique_ptr<CSlide> m_slide;
    std::vector<CellKey> m_expected;
};

TEST_P(SlideWalk, WholeBoxIsTheCursorsWalk)
{
    const int blocks = m_slide->GetWalkBlocks();
    for (const std::size_t batch : {1, 5, 63, 64, 65, 97, 4096})
        EXPECT_EQ(WalkBlocks(*m_slide, 0, blocks, batch), m_expected) << "batch " << batch;
    EXPECT_EQ(Cells(*m_slide), m_expected);
}

// Every block on its own, and uneven runs of blocks, each joined to the next.
TEST_P(SlideWalk, PartsJoinIntoTheWholeWalk)
{
    const int blocks = m_slide->GetWalkBlocks();
    std::vector<CellKey> joined;
    for (int b = 0; b < blocks; ++b)
    {
        const std::vector<CellKey> part = WalkBlocks(*m_slide, b, b + 1, 97);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, m_expected);

    CRandom random(3);
    for (int round = 0; round < 5; ++round)
    {
        joined.clear();
        for (int first = 0; first < blocks;)
        {
            const int last = std::min(blocks, first + 1 + random.Next() % 40);
            const std::vector<CellKey> part = WalkBlocks(*m_slide, first, last, 64);
            joined.insert(joined.end(), part.begin(), part.end());
            first = last;
        }
        EXPECT_EQ(joined, m_expected) << "round " << round;
    }
}

TEST_P(SlideWalk, PartsWalkOnTwoThreadsAtOnce)
{
    const int blocks = m_slide->GetWalkBlocks(), middle = blocks / 2;
    std::vector<CellKey> second;
    std::thread other([&] { second = WalkBlocks(*m_slide, middle, blocks, 4096); });
    std::vector<CellKey> joined = WalkBlocks(*m_slide, 0, middle, 4096);
    other.join();
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(joined, m_expected);
}

// Ranges beyond the box are cut to it; an empty or reversed range walks nothing.
TEST_P(SlideWalk, RangesAreClampedToTheBox)
{
    const int blocks = m_slide->GetWalkBlocks();
    EXPECT_EQ(WalkBlocks(*m_slide, -5, blocks + 5, 97), m_expected);
    EXPECT_TRUE(WalkBlocks(*m_slide, blocks, blocks + 3, 97).empty());
    EXPECT_TRUE(WalkBlocks(*m_slide, 1, 1, 97).empty());
    EXPECT_TRUE(WalkBlocks(*m_slide, blocks, 0, 97).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideWalk, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CWalkCase>& info)
                         { return info.param.name; });

// The walks leave the render cursor where it was.
TEST(SlideWalkCursor, WalksLeaveTheCursorAlone)
{
    CSlide slide(100, 100, 100);
    slide.EraseAll();
    CRandom random(5);
    for (int i = 0; i < 5000; ++i)
        slide.AddCell(random.Next() % 100, random.Next() % 100, random.Next() % 100, true);
    const std::vector<CellKey> expected = Cells(slide);
    slide.ResetCursor();
    std::vector<CellKey> walked(10);
    ASSERT_EQ(slide.NextCells(walked.data(), 10), 10u);
    EXPECT_EQ(WalkBlocks(slide, 0, slide.GetWalkBlocks(), 97), expected);
    CellKey key;
    while (slide.NextCells(&key, 1))
        walked.push_back(key);
    EXPECT_EQ(walked, expected);
}
} // namespace
