// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The slide's generator draws what glibc's rand draws after the same srand, so seeded runs
// keep their cells wherever they run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Random.h"

namespace
{
#ifdef __GLIBC__
TEST(Random, DrawsGlibcSequences)
{
    // 0 stands for 1; the top half of the seeds is negative to glibc's seeding arithmetic.
    for (unsigned seed :
         {0u, 1u, 2u, 7u, 12345u, 0x7fffffffu, 0x80000000u, 3000000000u, 0xffffffffu})
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        CRandom random(seed);
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(random.Next(), std::rand()) << "draw " << i;
    }
}

TEST(Random, UnseededDrawsAsRandBeforeAnySrand)
{
    std::srand(1);
    CRandom random;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(random.Next(), std::rand());
}
#endif

TEST(Random, ReseedingRestartsTheSequence)
{
    CRandom random(99);
    int first[40];
    for (int& value : first)
        value = random.Next();
    random.Seed(99);
    for (int value : first)
        EXPECT_EQ(random.Next(), value);
}
} // namespace
