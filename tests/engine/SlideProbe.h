// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

#include "Slide.h"

// The engine held to one way of stepping, so that both are checked on the same cases.
template <CSlide::EStepPath path>
class CSlideOn : public CSlide
{
public:
    CSlideOn(int x, int y, int z) : CSlide(x, y, z) { SetStepPath(path); }
};
using CSparseSlide = CSlideOn<CSlide::EStepPath::Sparse>;
using CDenseSlide = CSlideOn<CSlide::EStepPath::Dense>;

inline CellKey Key(int x, int y, int z)
{
    return (z << 20) | (y << 10) | x;
}

// The live cells in walk order, read in batches of an odd size so that batches end inside
// words and rows.
template <typename Slide>
std::vector<CellKey> Cells(Slide& slide)
{
    std::vector<CellKey> keys;
    CellKey batch[97];
    slide.ResetCursor();
    while (const std::size_t n = slide.NextCells(batch, 97))
        keys.insert(keys.end(), batch, batch + n);
    return keys;
}

template <typename Slide>
std::vector<CellKey> CellsOneByOne(Slide& slide)
{
    std::vector<CellKey> keys;
    int x, y, z;
    slide.ResetCursor();
    while (slide.NextCell(x, y, z))
        keys.push_back(Key(x, y, z));
    return keys;
}

struct CCounters
{
    std::uint32_t cells, births, stable, deaths;
    bool operator==(const CCounters&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CCounters& c)
{
    return out << "{cells " << c.cells << ", births " << c.births << ", stable " << c.stable
               << ", deaths " << c.deaths << "}";
}

template <typename Slide>
CCounters CountersOf(const Slide& slide)
{
    return {slide.GetCellCount(), slide.m_births, slide.m_stable, slide.m_deaths};
}

template <typename Slide>
std::tuple<int, int, int> SizeOf(const Slide& slide)
{
    int x, y, z;
    slide.GetDimensions(x, y, z);
    return {x, y, z};
}
