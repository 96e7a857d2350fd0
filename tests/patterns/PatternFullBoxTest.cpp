// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PatternFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

namespace
{
// The walks of two slides give the same cells, batch by batch.
void ExpectSameCells(const CSlide& a, const CSlide& b)
{
    // A fatal assertion here leaves only this helper, so the calling test still goes on to its
    // cleanup.
    ASSERT_EQ(a.GetCellCount(), b.GetCellCount());
    CSlide::CWalk walkA, walkB;
    a.StartWalk(walkA, 0, a.GetWalkBlocks());
    b.StartWalk(walkB, 0, b.GetWalkBlocks());
    // Comparing in batches of 65536 keys avoids holding two whole cell lists: 10^9 cells take
    // 15258 full batches and a last one of 51712.
    std::vector<CellKey> keysA(1 << 16), keysB(1 << 16);
    std::size_t total = 0;
    for (;;)
    {
        const std::size_t n = a.NextCells(walkA, keysA.data(), keysA.size());
        // Both walks hand out full batches until the last.
        ASSERT_EQ(b.NextCells(walkB, keysB.data(), keysB.size()), n) << "after " << total;
        // The sizes were just found equal, so a zero here means that both walks ended together.
        if (n == 0)
            break;
        // Only the first n keys count; after a short batch the rest of each buffer still holds
        // keys of the batch before.
        ASSERT_TRUE(std::equal(keysA.begin(), keysA.begin() + static_cast<std::ptrdiff_t>(n),
                               keysB.begin()))
            << "in the cells after " << total;
        total += n;
    }
    // Catches two walks that agree with each other but both stop short of the stored count.
    EXPECT_EQ(total, a.GetCellCount());
}

struct CFullBox
{
    const char* name;
    const char* rule;
    bool wrapped;
    // Called with x, y and z from 0 to 999; true puts a living cell there.
    std::function<bool(int, int, int)> alive;
};

// The largest slides that can be written: every cell of the 1000^3 box, and the ball of about
// 2.7 * 10^8 cells that 3D0..26/1..26 grows, each more than the 2^28 cells a list once held.
const CFullBox BOXES[] = {
    {"full box", "3D5..7/6", false, [](int, int, int) { return true; }},
    {"ball", "3D0..26/1..26", true,
     [](int x, int y, int z)
     {
         const long dx = x - 500, dy = y - 500, dz = z - 500;
         // The radius is just large enough: 4/3 * pi * 401^3 is about 270.1 million, above 2^28 =
         // 268435456, while a radius of 400 would give only about 268.1 million.
         return dx * dx + dy * dy + dz * dz <= 401L * 401L;
     }},
};

class FullBoxes : public testing::TestWithParam<CFullBox>
{
};

TEST_P(FullBoxes, AreSavedAndOpenedAgainExactly)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "10^9 cells take too long under the sanitizers; smaller slides take the "
                    "same paths there";
#endif
    const CFullBox& box = GetParam();
    // The random number keeps runs that share the temporary directory from writing to the same
    // file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("ostrel-full-" + std::to_string(std::random_device()()) + ".rle3");
    std::uint64_t cells = 0;
    {
        CSlide slide(1000, 1000, 1000);
        slide.EraseAll();
        CRules rules;
        CRuleError ruleError;
        ASSERT_TRUE(ParseRule(box.rule, rules, ruleError));
        SetRules(slide, rules);
        slide.SetWrap(box.wrapped);
        for (int z = 0; z < 1000; ++z)
            for (int y = 0; y < 1000; ++y)
                for (int x = 0; x < 1000; ++x)
                    if (box.alive(x, y, z))
                        slide.AddCell(x, y, z, true);
        cells = slide.GetCellCount();
        // Guards the test itself: a box changed to hold 2^28 cells or fewer would no longer reach
        // the sizes meant here.
        ASSERT_GT(cells, 1u << 28);
        std::string why;
        ASSERT_TRUE(SavePatternFile(slide, path.string(), CPatternFormat::Rle3, why)) << why;

        // Starts with other dimensions than the saved slide, so the 1000s expected below must come
        // from reading the file.
        CSlide opened(10, 10, 1);
        CPatternError error;
        CSlideSink sink(opened);
        ASSERT_TRUE(ReadPatternFile(path.string(), sink, error))
            << error.line << ":" << error.column << " " << error.message;
        int x, y, z;
        opened.GetDimensions(x, y, z);
        // The extra parentheses keep the macro from splitting its arguments at the commas within
        // the braces.
        EXPECT_EQ((std::array{x, y, z}), (std::array{1000, 1000, 1000}));
        EXPECT_EQ(GetRules(opened), GetRules(slide));
        EXPECT_EQ(opened.IsWrapped(), box.wrapped);
        ExpectSameCells(opened, slide);
    }
    std::filesystem::remove(path);
}

// Test names may not contain spaces, so "full box" can't be used as it is. Every name but "ball"
// maps to FullBox, so a third box needs its own case here, or two tests would share a name.
INSTANTIATE_TEST_SUITE_P(Slides, FullBoxes, testing::ValuesIn(BOXES),
                         [](const auto& info)
                         { return std::string(info.param.name) == "ball" ? "Ball" : "FullBox"; });
} // namespace
