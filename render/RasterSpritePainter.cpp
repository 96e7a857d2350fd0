// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RasterSpritePainter.h"

#include <algorithm>
#include <bit>

#include "RasterEllipse.h"
#include "RasterSurface.h"

namespace
{
constexpr int kTile = 8;
constexpr int kTilesPerBlock = 4;
constexpr int kBlock = kTile * kTilesPerBlock;
constexpr int kCachedRadius = 255;

// Bits a..b-1 of a word, 0 <= a < b <= 64.
std::uint64_t RangeBits(int a, int b)
{
    return ~std::uint64_t{0} >> (64 - b) & ~std::uint64_t{0} << a;
}

// Sets or clears bits b..e-1 of a row of words.
void SetRange(std::uint64_t* words, int b, int e, bool value)
{
    for (int w = b / 64; w <= (e - 1) / 64 && b < e; ++w)
    {
        const std::uint64_t bits = RangeBits(std::max(b - w * 64, 0), std::min(e - w * 64, 64));
        words[w] = value ? words[w] | bits : words[w] & ~bits;
    }
}

bool IsCircle(ESpriteShape shape)
{
    return shape == ESpriteShape::RimmedCircle || shape == ESpriteShape::Circle;
}
} // namespace

CRasterSpritePainter::CShapeRow CRasterSpritePainter::RowOf(ESpriteShape shape, int r, int j,
                                                            int edge)
{
    const std::int64_t side = 2 * std::int64_t{r};
    if (IsCircle(shape))
    {
        // The box -r..r-1 around the centre, moved to start at 0; a rim beyond the box's
        // width covers it whole.
        const int rim = static_cast<int>(std::min<std::int64_t>(edge, side));
        const CEllipseRow e = EllipseRow(-r, -r, r, r, std::int64_t{j} - r, rim);
        return {e.run.begin + r, e.run.end + r, e.fill.begin + r, e.fill.end + r};
    }
    if (shape == ESpriteShape::EdgedSquare)
        return {0, side, j < edge ? 0 : edge, j < edge ? 0 : side};
    return {0, side, 0, side};
}

const CRasterSpritePainter::CShapeRow* CRasterSpritePainter::CachedRows(ESpriteShape shape, int r)
{
    if (r > kCachedRadius)
        return nullptr;
    auto& cache = m_shapes[static_cast<int>(shape)];
    if (cache.size() <= static_cast<std::size_t>(r))
        cache.resize(r + 1);
    std::vector<CShapeRow>& rows = cache[r];
    if (rows.empty())
        for (int j = 0; j < 2 * r; ++j)
            rows.push_back(RowOf(shape, r, j, m_shapesEdge));
    return rows.data();
}

void CRasterSpritePainter::Reset(int width, int rowBegin, int rowEnd)
{
    m_rowBegin = rowBegin;
    const int bandRows = rowEnd - rowBegin;
    const int blockRows = (bandRows + kBlock - 1) / kBlock;
    const int tilesX = (width + kTile - 1) / kTile;
    const int blocksX = (width + kBlock - 1) / kBlock;
    m_wordsPerRow = (width + 63) / 64;
    m_tileWordsPerRow = (blocksX * kTilesPerBlock + 63) / 64;
    m_blockWordsPerRow = (blocksX + 63) / 64;

    // Whatever lies beyond the right edge or below the band counts as covered from the start,
    // so the tiles and blocks at the edges can fill up.
    m_covered.assign(static_cast<std::size_t>(blockRows) * kBlock * m_wordsPerRow,
                     ~std::uint64_t{0});
    for (int row = 0; row < bandRows; ++row)
        SetRange(m_covered.data() + static_cast<std::size_t>(row) * m_wordsPerRow, 0, width, false);
    m_fullTiles.assign(static_cast<std::size_t>(blockRows) * kTilesPerBlock * m_tileWordsPerRow,
                       ~std::uint64_t{0});
    const int tileRows = (bandRows + kTile - 1) / kTile;
    for (int row = 0; row < tileRows; ++row)
        SetRange(m_fullTiles.data() + static_cast<std::size_t>(row) * m_tileWordsPerRow, 0, tilesX,
                 false);
    m_fullBlocks.assign(static_cast<std::size_t>(blockRows) * m_blockWordsPerRow, 0);
}

inline bool CRasterSpritePainter::AllSet(const std::vector<std::uint64_t>& bits, int wordsPerRow,
                                         int x0, int x1, int y0, int y1)
{
    const std::uint64_t* word = bits.data() + static_cast<std::size_t>(y0) * wordsPerRow;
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

inline bool CRasterSpritePainter::Covered(int c0, int c1, int r0, int r1) const
{
    const int y0 = r0 - m_rowBegin, y1 = r1 - 1 - m_rowBegin;
    // Blocks first: behind the nearest layers most sprites end here.
    return AllSet(m_fullBlocks, m_blockWordsPerRow, c0 / kBlock, (c1 - 1) / kBlock, y0 / kBlock,
                  y1 / kBlock) ||
           AllSet(m_fullTiles, m_tileWordsPerRow, c0 / kTile, (c1 - 1) / kTile, y0 / kTile,
                  y1 / kTile);
}

void CRasterSpritePainter::UpdateCover(int c0, int c1, int r0, int r1)
{
    const int tx0 = c0 / kTile, tx1 = (c1 - 1) / kTile;
    const int ty0 = (r0 - m_rowBegin) / kTile, ty1 = (r1 - 1 - m_rowBegin) / kTile;
    bool newTile = false;
    for (int ty = ty0; ty <= ty1; ++ty)
    {
        std::uint64_t* tiles =
            m_fullTiles.data() + static_cast<std::size_t>(ty) * m_tileWordsPerRow;
        const std::uint64_t* rows =
            m_covered.data() + static_cast<std::size_t>(ty) * kTile * m_wordsPerRow;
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
            for (int j = 1; j < kTile; ++j)
                all &= rows[j * m_wordsPerRow + w];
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
    for (int by = ty0 / kTilesPerBlock; by <= ty1 / kTilesPerBlock; ++by)
        for (int bx = tx0 / kTilesPerBlock; bx <= tx1 / kTilesPerBlock; ++bx)
            if (AllSet(m_fullTiles, m_tileWordsPerRow, bx * kTilesPerBlock,
                       bx * kTilesPerBlock + kTilesPerBlock - 1, by * kTilesPerBlock,
                       by * kTilesPerBlock + kTilesPerBlock - 1))
                m_fullBlocks[static_cast<std::size_t>(by) * m_blockWordsPerRow + bx / 64] |=
                    std::uint64_t{1} << (bx % 64);
}

bool CRasterSpritePainter::PaintRun(std::uint32_t* line, std::uint64_t* covered, int b, int e,
                                    std::int64_t fb, std::int64_t fe, std::uint32_t fillPixel,
                                    std::uint32_t rimPixel)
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
            const int f0 = static_cast<int>(std::clamp<std::int64_t>(fb, lo, hi));
            const int f1 = static_cast<int>(std::clamp<std::int64_t>(fe, f0, hi));
            std::fill(line + lo, line + f0, rimPixel);
            std::fill(line + f0, line + f1, fillPixel);
            std::fill(line + f1, line + hi, rimPixel);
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

void CRasterSpritePainter::Paint(const CRasterCanvas& canvas, int rowBegin, int rowEnd,
                                 const CSprite* sprites, std::size_t count, ESpriteShape shape,
                                 int edge)
{
    Reset(canvas.width, rowBegin, rowEnd);
    if (edge != m_shapesEdge)
    {
        for (auto& cache : m_shapes)
            cache.clear();
        m_shapesEdge = edge;
    }
    const bool circle = IsCircle(shape);
    const bool blackRim = shape == ESpriteShape::RimmedCircle || shape == ESpriteShape::EdgedSquare;
    const std::uint32_t black = CRasterSurface::ToPixel(0);
    for (std::size_t i = count; i-- > 0;)
    {
        const CSprite& s = sprites[i];
        if (s.r <= 0)
            continue;
        const std::int64_t side = 2 * std::int64_t{s.r};
        const std::int64_t offset = circle ? s.r : side;
        const std::int64_t left = s.x - offset, top = s.y - offset;
        // Half the sprites lie in the other band: they are passed over first.
        if (top >= rowEnd || top + side <= rowBegin)
            continue;
        const int c0 = static_cast<int>(std::max<std::int64_t>(left, 0));
        const int c1 = static_cast<int>(std::min<std::int64_t>(left + side, canvas.width));
        const int r0 = static_cast<int>(std::max<std::int64_t>(top, rowBegin));
        const int r1 = static_cast<int>(std::min<std::int64_t>(top + side, rowEnd));
        if (c0 >= c1 || r0 >= r1 || Covered(c0, c1, r0, r1))
            continue;

        const CShapeRow* rows = CachedRows(shape, s.r);
        const std::uint32_t fillPixel = CRasterSurface::ToPixel(s.colour);
        const std::uint32_t rimPixel = blackRim ? black : fillPixel;
        bool painted = false;
        for (int row = r0; row < r1;)
        {
            // A row of tiles covered across the sprite's columns holds nothing to paint.
            const int tileRow = (row - rowBegin) / kTile;
            const int tileEnd = std::min(r1, rowBegin + (tileRow + 1) * kTile);
            if (AllSet(m_fullTiles, m_tileWordsPerRow, c0 / kTile, (c1 - 1) / kTile, tileRow,
                       tileRow))
            {
                row = tileEnd;
                continue;
            }
            for (; row < tileEnd; ++row)
            {
                const int j = static_cast<int>(row - top);
                const CShapeRow shapeRow = rows ? rows[j] : RowOf(shape, s.r, j, edge);
                const int b = static_cast<int>(std::max<std::int64_t>(left + shapeRow.begin, c0));
                const int e = static_cast<int>(std::min<std::int64_t>(left + shapeRow.end, c1));
                if (b >= e)
                    continue;
                std::uint32_t* line = canvas.pixels + static_cast<std::size_t>(row) * canvas.width;
                std::uint64_t* covered =
                    m_covered.data() + static_cast<std::size_t>(row - rowBegin) * m_wordsPerRow;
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
            UpdateCover(c0, c1, r0, r1);
    }
}
