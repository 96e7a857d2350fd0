// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdlib>
#include <initializer_list>

#include "Slide.h"

struct CCell
{
    int x, y, z;
};

// A slide of the given size holding exactly the given cells (no edge markers).
inline void FillSlide(CSlide& slide, std::initializer_list<CCell> cells)
{
    slide.EraseAll();
    for (const CCell& c : cells)
        slide.AddCell(c.x, c.y, c.z, true);
}

// A reproducible random slide: `count` random cells, some of them in a dense block so that
// neighbours collide on screen at low zoom.
inline void FillRandomSlide(CSlide& slide, unsigned seed, int count)
{
    std::srand(seed);
    slide.EraseAll();
    int sx, sy, sz;
    slide.GetDimensions(sx, sy, sz);
    for (int i = 0; i < count; ++i)
    {
        if (i % 2 == 0)
            slide.AddCell(std::rand() % sx, std::rand() % sy, std::rand() % sz, true);
        else
            slide.AddCell(sx / 2 + std::rand() % 7, sy / 2 + std::rand() % 7,
                          sz / 2 + std::rand() % 3, true);
    }
}
