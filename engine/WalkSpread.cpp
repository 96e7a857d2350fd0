// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The walk's inner loop, compiled once for each instruction set Highway targets.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "WalkSpread.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>
#include <bit>

#include "WalkSpread.h"

#ifndef OSTREL_WALK_SPREAD_TABLE
#define OSTREL_WALK_SPREAD_TABLE
namespace
{
// For each byte, the positions of its set bits in ascending order.
constexpr auto kBitPositions = []
{
    std::array<std::array<std::int32_t, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0, n = 0; bit < 8; ++bit)
            if (byte >> bit & 1)
                table[byte][n++] = bit;
    return table;
}();
} // namespace
#endif

HWY_BEFORE_NAMESPACE();
namespace ostrel_walk
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// A few bits are written one by one. More are written a byte at a time, eight keys at once from
// the table of the bytes' positions, with no branch on how many bits each byte holds: a walk of
// dense words would otherwise mispredict the end of nearly every word. A full word is written
// as a run.
std::size_t SpreadWordsHere(const CWalkWord* words, int count, std::int32_t* keys, std::size_t room,
                            int& spread)
{
    const hn::CappedTag<std::int32_t, 8> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto run = hn::Iota(d, 0);
    std::size_t n = 0;
    int i = 0;
    for (; i < count && room - n >= 64; ++i)
    {
        const std::int32_t base = words[i].base;
        std::uint64_t bits = words[i].bits;
        std::int32_t* out = keys + n;
        const int total = static_cast<int>(hwy::PopCount(bits));
        if (total <= 4)
            for (int k = 0; bits; ++k, bits &= bits - 1)
                out[k] = base + std::countr_zero(bits);
        else if (total == 64)
            for (int k = 0; k < 64; k += lanes)
                hn::StoreU(hn::Add(run, hn::Set(d, base + k)), d, out + k);
        else
            for (int b = 0; b < 8; ++b, bits >>= 8)
            {
                const unsigned byte = bits & 0xFF;
                const auto offset = hn::Set(d, base + 8 * b);
                for (int k = 0; k < 8; k += lanes)
                    hn::StoreU(hn::Add(hn::LoadU(d, kBitPositions[byte].data() + k), offset), d,
                               out + k);
                out += hwy::PopCount(byte);
            }
        n += static_cast<std::size_t>(total);
    }
    spread = i;
    return n;
}
} // namespace HWY_NAMESPACE
} // namespace ostrel_walk
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ostrel_walk
{
HWY_EXPORT(SpreadWordsHere);

std::size_t Dispatch(const CWalkWord* words, int count, std::int32_t* keys, std::size_t room,
                     int& spread)
{
    return HWY_DYNAMIC_DISPATCH(SpreadWordsHere)(words, count, keys, room, spread);
}
} // namespace ostrel_walk

std::size_t SpreadWords(const CWalkWord* words, int count, std::int32_t* keys, std::size_t room,
                        int& spread)
{
    return ostrel_walk::Dispatch(words, count, keys, room, spread);
}
#endif
