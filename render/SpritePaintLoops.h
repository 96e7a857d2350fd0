// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

#include "RasterSpritePainter.h"
#include "SpriteShapes.h"
#include "Surface.h"

// The painter's tiles are kSpriteTile pixels square, its blocks kSpriteTilesPerBlock tiles.
inline constexpr int kSpriteTile = 8;
inline constexpr int kSpriteTilesPerBlock = 4;
inline constexpr int kSpriteBlock = kSpriteTile * kSpriteTilesPerBlock;

// Bits a..b-1 of a word, 0 <= a < b <= 64.
inline std::uint64_t RangeBits(int a, int b)
{
    return ~std::uint64_t{0} >> (64 - b) & ~std::uint64_t{0} << a;
}

// A band's masks as CRasterSpritePainter keeps them: one bit for each pixel, for each tile
// covered whole and for each block of tiles covered whole, row by row, the band's first row
// at bit row 0. Bits beyond the band's right edge and last row start set.
struct CSpriteCover
{
    int rowBegin, rowEnd;
    int wordsPerRow, tileWordsPerRow, blockWordsPerRow;
    std::uint64_t* covered;
    std::uint64_t* fullTiles;
    std::uint64_t* fullBlocks;
};

// Paints sprites[count - 1] down to sprites[0] into the band's rows, each pixel only while the
// masks leave it open, and marks what they cover. Sprites of radius 0 or less paint nothing.
// Compiled for several instruction sets and run with the best the processor has; every one
// leaves the same pixels and masks.
void PaintSpriteBand(const CRasterCanvas& canvas, const CSpriteCover& cover, CSpriteShapes& shapes,
                     const CSprite* sprites, std::size_t count, ESpriteShape shape);
