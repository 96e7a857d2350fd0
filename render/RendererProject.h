// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

#include "Slide.h"

// The rotation and projection of one picture: the box's centre, the angles' cosines and
// sines, the zoom, the client area's centre and the window the picture keeps.
struct CProjection
{
    double hx, hy, hz;
    double cx, sx, cy, sy;
    double zoom, halfWidth, halfHeight;
    double xLimit, yLimit, depthLow, depthHigh; // the window, open at both ends
    int depthMin;
    int buckets;     // depth buckets the window keeps
    bool turn, tilt; // an angle of 0 skips its rotation
};

// Projects cells into screen keys (CKeyFields of the key type), keeping those inside the window in
// `keys` and returning how many; counts every cell by depth bucket in `depths`, four
// interleaved counts of buckets + 1 each, the last bucket counting the cells outside.
// Compiled for several instruction sets and run with the best the processor has; every one
// gives the same keys.
std::size_t ProjectCells(const CProjection& projection, const CellKey* cells, std::size_t count,
                         std::uint32_t* keys, std::uint32_t* depths);
std::size_t ProjectCells(const CProjection& projection, const CellKey* cells, std::size_t count,
                         std::uint64_t* keys, std::uint32_t* depths);
