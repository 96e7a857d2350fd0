// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdlib>

#include "RefRenderer.h"
#include "Renderer.h"

namespace
{
std::uint32_t Grey(int level)
{
    return static_cast<std::uint32_t>(level) * 0x010101u;
}

// The running values drift under repeated addition, so some entries fall one below
// start + i * step: entry 100 is 50, although 100 * 0.51 is 51.
TEST(Gradient, BlackToWhiteFollowsTheRunningSum)
{
    const struct
    {
        int index;
        int level;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {100, 50}, {101, 51}, {250, 127}, {499, 254}};
    CRenderer renderer;
    renderer.BuildGradient(Grey(0), Grey(255));
    for (const auto& c : cases)
        EXPECT_EQ(renderer.GradientAt(c.index), Grey(c.level)) << "entry " << c.index;
}

TEST(Gradient, ChannelsKeepTheirPlaces)
{
    CRenderer renderer;
    renderer.BuildGradient(0x000000ff, 0x00ff0000); // red fades, blue rises
    EXPECT_EQ(renderer.GradientAt(0), 0x000000ffu);
    EXPECT_EQ(renderer.GradientAt(250), 0x007f007fu);
    EXPECT_EQ(renderer.GradientAt(499), 0x00fe0000u);
}

TEST(Gradient, EqualColoursGiveOneColour)
{
    CRenderer renderer;
    renderer.BuildGradient(0x00406080, 0x00406080);
    for (int i = 0; i < CRenderer::kGradientSize; ++i)
        ASSERT_EQ(renderer.GradientAt(i), 0x00406080u) << "entry " << i;
}

TEST(Gradient, MatchesThePlainRendererForRandomColours)
{
    CRenderer renderer;
    CRefRenderer reference;
    std::srand(7);
    for (int round = 0; round < 50; ++round)
    {
        const std::uint32_t from = static_cast<std::uint32_t>(std::rand()) & 0xffffff;
        const std::uint32_t to = static_cast<std::uint32_t>(std::rand()) & 0xffffff;
        renderer.BuildGradient(from, to);
        reference.BuildGradient(from, to);
        for (int i = 0; i < CRenderer::kGradientSize; ++i)
            ASSERT_EQ(renderer.GradientAt(i), reference.GradientAt(i))
                << std::hex << from << " to " << to << std::dec << " entry " << i;
    }
}
} // namespace
