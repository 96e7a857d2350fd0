// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DenseRule.h"

#include <bit>

namespace
{
constexpr std::uint64_t kAll = ~std::uint64_t{0};
constexpr int kCountBits = 5;
constexpr int kGroups = 7; // T <= 27 lies in groups 0..6
} // namespace

void CDenseRule::Build(const std::uint8_t* mask, const std::uint8_t* birth,
                       const std::uint8_t* death)
{
    // A live cell at p raises the count at p + d, so the count at q reads the cell at q - d.
    unsigned takes[3] = {};
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        if (mask[n])
        {
            const int dx = n / 9 - 1, dy = n / 3 % 3 - 1, dz = n % 3 - 1;
            takes[1 - dy] |= 1u << (3 * (1 - dz) + (1 - dx));
        }
    // Where a shape matches once the cell itself is counted too, the rule takes it out again:
    // it knows the cell.
    constexpr unsigned kSelf = 1u << 4;
    bool selfAdded = false;
    shape = takes[0] == takes[2] ? kSymmetric : kGeneral;
    for (int i = 0; i < kDenseShapeCount; ++i)
    {
        const unsigned* slices = kDenseShapes[i].slices;
        if (takes[0] != slices[0] || takes[2] != slices[2])
            continue;
        if (takes[1] == slices[1] || (!(takes[1] & kSelf) && (takes[1] | kSelf) == slices[1]))
        {
            shape = i;
            selfAdded = takes[1] != slices[1];
            takes[1] = slices[1];
            break;
        }
    }
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 9; ++i)
            slices[s].take[i] = (takes[s] >> i & 1) ? kAll : 0;

    // The next state by cell and T. A dead cell that nothing counts is never born, whatever
    // birth[0] says: the step visits only the cells a live cell counts.
    bool next[2][kGroups * 4] = {};
    const int most = std::popcount(takes[0]) + std::popcount(takes[1]) + std::popcount(takes[2]);
    for (int t = 0; t <= most; ++t)
    {
        next[0][t] = t >= 1 && birth[t];
        const int own = t - (selfAdded ? 1 : 0);
        next[1][t] = own >= 0 && !death[own];
    }
    groupCount = 0;
    for (int g = 0; g < kGroups; ++g)
    {
        CGroup group = {};
        bool any = false;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
            {
                const bool clear = next[a][4 * g + 2 * b], set = next[a][4 * g + 2 * b + 1];
                group.leaf[a][b][0] = clear ? kAll : 0;
                group.leaf[a][b][1] = clear != set ? kAll : 0;
                any = any || clear || set;
            }
        if (!any)
            continue;
        for (int bit = 0; bit < kCountBits - 2; ++bit)
            group.high[bit] = (g >> bit & 1) ? 0 : kAll;
        groups[groupCount++] = group;
    }
}
