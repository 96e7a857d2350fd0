// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Surface.h"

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
    // One row of a shape, in pixels from the left of its box: it covers begin..end-1, in
    // the fill colour over fillBegin..fillEnd-1 and in the rim colour elsewhere.
    struct CShapeRow
    {
        std::int64_t begin, end, fillBegin, fillEnd;
    };

    static CShapeRow RowOf(ESpriteShape shape, int r, int j, int edge);
    // The shape's 2r rows, or null for radii too large to keep; those go row by row.
    const CShapeRow* CachedRows(ESpriteShape shape, int r);
    void Reset(int width, int rowBegin, int rowEnd);
    // Whether bits x0..x1 of rows y0..y1 (inclusive) of a bit grid are all set.
    static bool AllSet(const std::vector<std::uint64_t>& bits, int wordsPerRow, int x0, int x1,
                       int y0, int y1);
    // Whether every pixel of columns c0..c1-1, rows r0..r1-1 is covered, by the tiles and
    // blocks alone.
    bool Covered(int c0, int c1, int r0, int r1) const;
    // Marks the tiles and blocks of the box that have become covered whole.
    void UpdateCover(int c0, int c1, int r0, int r1);
    bool PaintRun(std::uint32_t* line, std::uint64_t* covered, int b, int e, std::int64_t fb,
                  std::int64_t fe, std::uint32_t fillPixel, std::uint32_t rimPixel);

    int m_rowBegin = 0;
    int m_wordsPerRow = 0;
    int m_tileWordsPerRow = 0;
    int m_blockWordsPerRow = 0;
    std::vector<std::uint64_t> m_covered;            // band rows rounded up to whole blocks
    std::vector<std::uint64_t> m_fullTiles;          // one bit per tile
    std::vector<std::uint64_t> m_fullBlocks;         // one bit per block of 4 x 4 tiles
    std::vector<std::vector<CShapeRow>> m_shapes[4]; // by shape and radius, built on demand
    int m_shapesEdge = 1;                            // the edge they were built for
};
