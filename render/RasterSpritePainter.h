// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SpriteShapes.h"
#include "Surface.h"

struct CSpriteCover;

// The pixel buffer a painter writes into: 0xffRRGGBB, row by row.
struct CRasterCanvas
{
    std::uint32_t* pixels;
    int width;
    int height;
};

// Paints a batch of sprites into a band of rows front to back: the last sprite first, and
// each pixel only while no nearer sprite has covered it. A one-bit-per-pixel mask records the
// covered pixels and a one-bit-per-tile mask the 8 x 8 tiles that are covered whole, so a
// sprite whose tiles are all covered costs a few word tests; a third mask of 32 x 32 blocks
// makes that one or two tests for most hidden sprites. Opaque shapes leave the same
// pixels either way, so the result equals painting the batch in order.
class CRasterSpritePainter
{
public:
    // `edge` (at least 1) is the width of the circles' rim and of the squares' black edge.
    void Paint(const CRasterCanvas& canvas, int rowBegin, int rowEnd, const CSprite* sprites,
               std::size_t count, ESpriteShape shape, int edge);

private:
    // Clears the masks for a band of rows of a canvas `width` pixels wide.
    CSpriteCover Reset(int width, int rowBegin, int rowEnd);

    std::vector<std::uint64_t> m_covered;    // band rows rounded up to whole blocks
    std::vector<std::uint64_t> m_fullTiles;  // one bit per tile
    std::vector<std::uint64_t> m_fullBlocks; // one bit per block of 4 x 4 tiles
    CSpriteShapes m_shapes;
};
