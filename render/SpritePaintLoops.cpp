// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The sprite painter's loops, compiled once for each instruction set Highway targets and chosen
// at run time: the bit scans take tzcnt where the processor has it, and the compiler turns the
// plain fills into the widest stores each target has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "SpritePaintLoops.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <bit>

#include "RasterSurface.h"
#include "SpritePaintLoops.h"

HWY_BEFORE_NAMESPACE();
namespace ostrel_sprites
{
namespace HWY_NAMESPACE
{
// Whether bits x0..x1 of rows y0..y1 (inclusive) of a bit grid are all set.
inline bool AllSet(const std::uint64_t* bits, int wordsPerRow, int x0, int x1, int y0, int y1)
{
    const std::uint64_t* word = bits + static_cast<std::size_t>(y0) * wordsPerRow;
    if (x0 / 64 == x1 / 64)
    {
        // The common case: the span lies in one word of each row.
        const std::uint64_t want = RangeBits(x0 % 64, x1 % 64 + 1);
        word += x0 / 64;
        for (int y = y0; y <= y1; ++y, word += wordsPerRow)
            if ((*word & want) != want)
                return false;
        return true;
    }
    for (int y = y0; y <= y1; ++y, word += wordsPerRow)
        for (int w = x0 / 64; w <= x1 / 64; ++w)
        {
            const std::uint64_t want =
                RangeBits(std::max(x0 - w * 64, 0), std::min(x1 - w * 64 + 1, 64));
            if ((word[w] & want) != want)
                return false;
        }
    return true;
}

// Whether every pixel of columns c0..c1-1, rows r0..r1-1 is covered, by the tiles and blocks
// alone.
inline bool Covered(const CSpriteCover& m, int c0, int c1, int r0, int r1)
{
    const int y0 = r0 - m.rowBegin, y1 = r1 - 1 - m.rowBegin;
    // Blocks first: behind the nearest layers most sprites end here.
    return AllSet(m.fullBlocks, m.blockWordsPerRow, c0 / kSpriteBlock, (c1 - 1) / kSpriteBlock,
                  y0 / kSpriteBlock, y1 / kSpriteBlock) ||
           AllSet(m.fullTiles, m.tileWordsPerRow, c0 / kSpriteTile, (c1 - 1) / kSpriteTile,
                  y0 / kSpriteTile, y1 / kSpriteTile);
}

// Marks the tiles and blocks of the box that have become covered whole.
void UpdateCover(const CSpriteCover& m, int c0, int c1, int r0, int r1)
{
    const int tx0 = c0 / kSpriteTile, tx1 = (c1 - 1) / kSpriteTile;
    const int ty0 = (r0 - m.rowBegin) / kSpriteTile, ty1 = (r1 - 1 - m.rowBegin) / kSpriteTile;
    bool newTile = false;
    for (int ty = ty0; ty <= ty1; ++ty)
    {
        std::uint64_t* tiles = m.fullTiles + static_cast<std::size_t>(ty) * m.tileWordsPerRow;
        const std::uint64_t* rows =
            m.covered + static_cast<std::size_t>(ty) * kSpriteTile * m.wordsPerRow;
        // One word of mask holds a row of eight tiles: ANDed over the tile's eight rows, a
        // byte of 0xff marks a tile covered whole. Words whose tiles in the box are all
        // covered already are not read.
        for (int w = c0 / 64; w <= (c1 - 1) / 64; ++w)
        {
            const int shift = w % 8 * 8;
            std::uint64_t& tileWord = tiles[w / 8];
            const int first = std::max(tx0 - w * 8, 0), last = std::min(tx1 - w * 8, 7);
            std::uint64_t open = RangeBits(first + shift, last + 1 + shift) & ~tileWord;
            if (open == 0)
                continue;
            std::uint64_t all = rows[w];
            for (int j = 1; j < kSpriteTile; ++j)
                all &= rows[j * m.wordsPerRow + w];
            for (; open != 0; open &= open - 1)
            {
                const int bit = std::countr_zero(open);
                if ((all >> (bit - shift) * 8 & 0xffu) == 0xffu)
                {
                    tileWord |= std::uint64_t{1} << bit;
                    newTile = true;
                }
            }
        }
    }
    if (!newTile)
        return;
    for (int by = ty0 / kSpriteTilesPerBlock; by <= ty1 / kSpriteTilesPerBlock; ++by)
        for (int bx = tx0 / kSpriteTilesPerBlock; bx <= tx1 / kSpriteTilesPerBlock; ++bx)
            if (AllSet(m.fullTiles, m.tileWordsPerRow, bx * kSpriteTilesPerBlock,
                       bx * kSpriteTilesPerBlock + kSpriteTilesPerBlock - 1,
                       by * kSpriteTilesPerBlock,
                       by * kSpriteTilesPerBlock + kSpriteTilesPerBlock - 1))
                m.fullBlocks[static_cast<std::size_t>(by) * m.blockWordsPerRow + bx / 64] |=
                    std::uint64_t{1} << (bx % 64);
}

// Pixels b..e-1 of a line that no nearer sprite covers, in the fill colour over fb..fe-1 and
// in the rim colour elsewhere; returns whether any was open.
inline bool PaintRun(std::uint32_t* line, std::uint64_t* covered, int b, int e, std::int64_t fb,
                     std::int64_t fe, std::uint32_t fillPixel, std::uint32_t rimPixel)
{
    bool painted = false;
    for (int w = b / 64; w <= (e - 1) / 64; ++w)
    {
        const int lo = std::max(b, w * 64), hi = std::min(e, w * 64 + 64);
        const std::uint64_t want = RangeBits(lo - w * 64, hi - w * 64);
        std::uint64_t open = want & ~covered[w];
        if (open == 0)
            continue;
        covered[w] |= want;
        painted = true;
        if (open == want)
        {
            // Plain loops, so that each target fills with its own vector stores.
            const int f0 = static_cast<int>(std::clamp<std::int64_t>(fb, lo, hi));
            const int f1 = static_cast<int>(std::clamp<std::int64_t>(fe, f0, hi));
            for (int px = lo; px < f0; ++px)
                line[px] = rimPixel;
            for (int px = f0; px < f1; ++px)
                line[px] = fillPixel;
            for (int px = f1; px < hi; ++px)
                line[px] = rimPixel;
            continue;
        }
        for (; open != 0; open &= open - 1)
        {
            const int px = w * 64 + std::countr_zero(open);
            line[px] = px >= fb && px < fe ? fillPixel : rimPixel;
        }
    }
    return painted;
}

void PaintBand(const CRasterCanvas& canvas, const CSpriteCover& cover, CSpriteShapes& shapes,
               const CSprite* sprites, std::size_t count, ESpriteShape shape)
{
    const CSpriteCover m = cover;
    const int edge = shapes.Edge();
    const bool circle = CSpriteShapes::IsCircle(shape);
    const bool blackRim = shape == ESpriteShape::RimmedCircle || shape == ESpriteShape::EdgedSquare;
    const std::uint32_t black = CRasterSurface::ToPixel(0);
    // Neighbouring sprites mostly share a radius, and with it the shape's rows.
    int rowsRadius = 0;
    const CShapeRow* rows = nullptr;
    for (std::size_t i = count; i-- > 0;)
    {
        const CSprite& s = sprites[i];
        if (s.r <= 0)
            continue;
        const std::int64_t side = 2 * std::int64_t{s.r};
        const std::int64_t offset = circle ? s.r : side;
        const std::int64_t left = s.x - offset, top = s.y - offset;
        // Half the sprites lie in the other band: they are passed over first.
        if (top >= m.rowEnd || top + side <= m.rowBegin)
            continue;
        const int c0 = static_cast<int>(std::max<std::int64_t>(left, 0));
        const int c1 = static_cast<int>(std::min<std::int64_t>(left + side, canvas.width));
        const int r0 = static_cast<int>(std::max<std::int64_t>(top, m.rowBegin));
        const int r1 = static_cast<int>(std::min<std::int64_t>(top + side, m.rowEnd));
        if (c0 >= c1 || r0 >= r1 || Covered(m, c0, c1, r0, r1))
            continue;

        if (s.r != rowsRadius)
        {
            rows = shapes.CachedRows(shape, s.r);
            rowsRadius = s.r;
        }
        const std::uint32_t fillPixel = CRasterSurface::ToPixel(s.colour);
        const std::uint32_t rimPixel = blackRim ? black : fillPixel;
        bool painted = false;
        for (int row = r0; row < r1;)
        {
            // A row of tiles covered across the sprite's columns holds nothing to paint.
            const int tileRow = (row - m.rowBegin) / kSpriteTile;
            const int tileEnd = std::min(r1, m.rowBegin + (tileRow + 1) * kSpriteTile);
            if (AllSet(m.fullTiles, m.tileWordsPerRow, c0 / kSpriteTile, (c1 - 1) / kSpriteTile,
                       tileRow, tileRow))
            {
                row = tileEnd;
                continue;
            }
            for (; row < tileEnd; ++row)
            {
                const int j = static_cast<int>(row - top);
                const CShapeRow shapeRow =
                    rows ? rows[j] : CSpriteShapes::RowOf(shape, s.r, j, edge);
                const int b = static_cast<int>(std::max<std::int64_t>(left + shapeRow.begin, c0));
                const int e = static_cast<int>(std::min<std::int64_t>(left + shapeRow.end, c1));
                if (b >= e)
                    continue;
                std::uint32_t* line = canvas.pixels + static_cast<std::size_t>(row) * canvas.width;
                std::uint64_t* covered =
                    m.covered + static_cast<std::size_t>(row - m.rowBegin) * m.wordsPerRow;
                // Most rows that reach this far are covered already, mostly within one word.
                if (b / 64 == (e - 1) / 64)
                {
                    const std::uint64_t want = RangeBits(b % 64, (e - 1) % 64 + 1);
                    if ((covered[b / 64] & want) == want)
                        continue;
                }
                painted |= PaintRun(line, covered, b, e, left + shapeRow.fillBegin,
                                    left + shapeRow.fillEnd, fillPixel, rimPixel);
            }
        }
        if (painted)
            UpdateCover(m, c0, c1, r0, r1);
    }
}
} // namespace HWY_NAMESPACE
} // namespace ostrel_sprites
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ostrel_sprites
{
HWY_EXPORT(PaintBand);

// The name unqualified: built for one target alone, the dispatch is a call in this namespace.
void Dispatch(const CRasterCanvas& canvas, const CSpriteCover& cover, CSpriteShapes& shapes,
              const CSprite* sprites, std::size_t count, ESpriteShape shape)
{
    HWY_DYNAMIC_DISPATCH(PaintBand)(canvas, cover, shapes, sprites, count, shape);
}
} // namespace ostrel_sprites

void PaintSpriteBand(const CRasterCanvas& canvas, const CSpriteCover& cover, CSpriteShapes& shapes,
                     const CSprite* sprites, std::size_t count, ESpriteShape shape)
{
    ostrel_sprites::Dispatch(canvas, cover, shapes, sprites, count, shape);
}
#endif
