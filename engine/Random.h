// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The additive feedback generator of glibc's rand(): r[i] = r[i - 3] + r[i - 31], seeded by the
// 16807 congruential generator and with the first 310 values discarded. Its own copy gives
// every seeded run the same cells whatever C library the program is linked with. Unseeded, it
// draws what rand() draws before any srand(), as if seeded with 1.
class CRandom
{
public:
    static constexpr int kMax = 0x7fffffff;

    explicit CRandom(unsigned seed = 1) { Seed(seed); }

    void Seed(unsigned seed)
    {
        // Seed 0 would make every value 0.
        std::int32_t word = static_cast<std::int32_t>(seed ? seed : 1);
        m_state[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < kLag; ++i)
        {
            // 16807 * word mod (2^31 - 1) without overflow (Schrage's method), as glibc does.
            const std::int64_t hi = word / 127773, lo = word % 127773;
            std::int64_t next = 16807 * lo - 2836 * hi;
            if (next < 0)
                next += 2147483647;
            word = static_cast<std::int32_t>(next);
            m_state[i] = static_cast<std::uint32_t>(word);
        }
        // r[31..33] repeat r[0..2]: the ring starts three places on.
        m_oldest = 3;
        for (int i = 0; i < kDiscarded; ++i)
            Advance();
    }

    // A value in 0..kMax.
    int Next() { return static_cast<int>(Advance() >> 1); }

private:
    static constexpr int kLag = 31;
    static constexpr int kShortLag = 3;
    static constexpr int kDiscarded = 310;

    std::uint32_t Advance()
    {
        int recent = m_oldest + kLag - kShortLag;
        if (recent >= kLag)
            recent -= kLag;
        const std::uint32_t value = m_state[m_oldest] + m_state[recent];
        m_state[m_oldest] = value;
        if (++m_oldest == kLag)
            m_oldest = 0;
        return value;
    }

    std::uint32_t m_state[kLag];
    int m_oldest = 0; // r[i - 31] of the next value
};
