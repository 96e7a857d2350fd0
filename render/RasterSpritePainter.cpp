// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RasterSpritePainter.h"

#include <algorithm>

#include "SpritePaintLoops.h"

namespace
{
// Sets or clears bits b..e-1 of a row of words.
void SetRange(std::uint64_t* words, int b, int e, bool value)
{
    for (int w = b / 64; w <= (e - 1) / 64 && b < e; ++w)
    {
        const std::uint64_t bits = RangeBits(std::max(b - w * 64, 0), std::min(e - w * 64, 64));
        words[w] = value ? words[w] | bits : words[w] & ~bits;
    }
}
} // namespace

CSpriteCover CRasterSpritePainter::Reset(int width, int rowBegin, int rowEnd)
{
    const int bandRows = rowEnd - rowBegin;
    const int blockRows = (bandRows + kSpriteBlock - 1) / kSpriteBlock;
    const int tilesX = (width + kSpriteTile - 1) / kSpriteTile;
    const int blocksX = (width + kSpriteBlock - 1) / kSpriteBlock;
    const int wordsPerRow = (width + 63) / 64;
    const int tileWordsPerRow = (blocksX * kSpriteTilesPerBlock + 63) / 64;
    const int blockWordsPerRow = (blocksX + 63) / 64;

    // Whatever lies beyond the right edge or below the band counts as covered from the start,
    // so the tiles and blocks at the edges can fill up.
    m_covered.assign(static_cast<std::size_t>(blockRows) * kSpriteBlock * wordsPerRow,
                     ~std::uint64_t{0});
    for (int row = 0; row < bandRows; ++row)
        SetRange(m_covered.data() + static_cast<std::size_t>(row) * wordsPerRow, 0, width, false);
    m_fullTiles.assign(static_cast<std::size_t>(blockRows) * kSpriteTilesPerBlock * tileWordsPerRow,
                       ~std::uint64_t{0});
    const int tileRows = (bandRows + kSpriteTile - 1) / kSpriteTile;
    for (int row = 0; row < tileRows; ++row)
        SetRange(m_fullTiles.data() + static_cast<std::size_t>(row) * tileWordsPerRow, 0, tilesX,
                 false);
    m_fullBlocks.assign(static_cast<std::size_t>(blockRows) * blockWordsPerRow, 0);
    return {rowBegin,         rowEnd,           wordsPerRow,        tileWordsPerRow,
            blockWordsPerRow, m_covered.data(), m_fullTiles.data(), m_fullBlocks.data()};
}

void CRasterSpritePainter::Paint(const CRasterCanvas& canvas, int rowBegin, int rowEnd,
                                 const CSprite* sprites, std::size_t count, ESpriteShape shape,
                                 int edge)
{
    m_shapes.SetEdge(edge);
    PaintSpriteBand(canvas, Reset(canvas.width, rowBegin, rowEnd), m_shapes, sprites, count, shape);
}
