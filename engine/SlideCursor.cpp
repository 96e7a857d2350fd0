// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The render cursor and the walks of parts of the box: the live cells in ascending key order,
// found through the occupancy indexes of the cell grid.
#include <algorithm>
#include <bit>

#include "Slide.h"
#include "WalkSpread.h"

// Moves the scan to the first non-zero word at or after word w of row (y, z), or to the end
// of the walk.
void CSlide::SeekWord(CWalk& walk, int z, int y, int w) const
{
    // The first non-empty row of the plane from row `from` on, or `end`.
    auto nextRow = [this](int plane, int from, int end)
    {
        const std::uint64_t* rows = m_cells.PlaneRows(plane);
        for (int i = from >> 6; i < (end + 63) >> 6; ++i)
        {
            std::uint64_t bits = rows[i];
            if (i == from >> 6)
                bits &= ~std::uint64_t{0} << (from & 63);
            if (bits)
                return i * 64 + std::countr_zero(bits);
        }
        return end;
    };
    for (; z <= walk.endZ; ++z, y = 0, w = 0)
    {
        const int end = z == walk.endZ ? walk.endY : m_cells.SizeY();
        if (end == 0)
            break;
        for (y = nextRow(z, y, end); y < end; y = nextRow(z, y + 1, end), w = 0)
        {
            const unsigned mask = m_cells.RowMask(y, z) & (~0u << w);
            if (mask)
            {
                walk.scanW = std::countr_zero(mask);
                walk.scanY = y;
                walk.scanZ = z;
                walk.scanWords = mask & (mask - 1);
                const int bit = y & 63;
                walk.scanRows =
                    bit == 63 ? 0 : m_cells.PlaneRows(z)[y >> 6] >> (bit + 1) << (bit + 1);
                walk.scanAtEnd = false;
                return;
            }
        }
    }
    walk.scanAtEnd = true;
}

// Finds words of the walk until the ring of found words is full, starting their loads, and
// reads the ones found longest ago. Their positions come from the occupancy indexes alone, so
// scattered words, cache misses each, load while the scan goes on and while the words read
// before them are walked. The scan runs on local copies of its state and of the grid's
// layout, which the compiler can keep in registers, and steps a row's index and key rather
// than working them out anew.
void CSlide::FillAhead(CWalk& walk) const
{
    constexpr unsigned kRing = CWalk::kFindAhead;
    int count = walk.found;
    unsigned at = static_cast<unsigned>(walk.foundFirst + count) % kRing;
    int w = walk.scanW, y = walk.scanY, z = walk.scanZ;
    unsigned words = walk.scanWords;
    std::uint64_t rows = walk.scanRows;
    bool atEnd = walk.scanAtEnd;
    const std::uint64_t* cells = m_cells.Words();
    const std::size_t rowWords = static_cast<std::size_t>(m_cells.RowWords());
    const std::uint16_t* masks = nullptr; // the row masks of plane z
    std::size_t row = 0;                  // word 0 of row y
    CellKey key = 0;                      // cell 0 of row y
    auto enterRow = [&]
    {
        masks = m_cells.RowMasks() + static_cast<std::size_t>(z) * m_cells.SizeY();
        row = m_cells.RowIndex(y, z);
        key = MakeCellKey(0, y, z);
    };
    if (!atEnd)
        enterRow();
    while (count < static_cast<int>(kRing) - 1 && !atEnd)
    {
        walk.foundIndex[at] = row + w;
        __builtin_prefetch(cells + row + w);
        walk.foundBase[at] = key + w * 64;
        // The row's next word too, if it has one, without a branch on it: rows of one word
        // and of two are about as common.
        const int more = words != 0;
        const int next = std::countr_zero(more ? words : 1u << w);
        const unsigned second = (at + 1) % kRing;
        walk.foundIndex[second] = row + next;
        __builtin_prefetch(cells + row + next);
        walk.foundBase[second] = key + next * 64;
        at = (at + 1 + more) % kRing;
        count += 1 + more;
        words &= words - 1;
        if (words)
        {
            w = std::countr_zero(words);
            words &= words - 1;
            continue;
        }
        if (rows)
        {
            const int next = (y & ~63) + std::countr_zero(rows);
            if (const unsigned mask = masks[next])
            {
                row += static_cast<std::size_t>(next - y) * rowWords;
                key += (next - y) << CELL_KEY_BITS;
                y = next;
                rows &= rows - 1;
                w = std::countr_zero(mask);
                words = mask & (mask - 1);
                continue;
            }
        }
        // Past the 64 rows, or the next row emptied under the cursor: search on from the row
        // after. A walk's blocks are whole groups of 64 rows, so only this search meets the
        // walk's end.
        SeekWord(walk, z, rows ? (y & ~63) + std::countr_zero(rows) + 1 : (y | 63) + 1, 0);
        w = walk.scanW;
        y = walk.scanY;
        z = walk.scanZ;
        words = walk.scanWords;
        rows = walk.scanRows;
        atEnd = walk.scanAtEnd;
        if (!atEnd)
            enterRow();
    }
    walk.scanW = w;
    walk.scanY = y;
    walk.scanZ = z;
    walk.scanWords = words;
    walk.scanRows = rows;
    walk.found = count;
    const int n = std::min(count, kWalkAhead);
    for (int i = 0; i < n; ++i)
    {
        const unsigned from = static_cast<unsigned>(walk.foundFirst + i) % kRing;
        walk.ahead[i] = {walk.foundBase[from], cells[walk.foundIndex[from]]};
    }
    walk.foundFirst = static_cast<int>(static_cast<unsigned>(walk.foundFirst + n) % kRing);
    walk.found -= n;
    walk.aheadBegin = 0;
    walk.aheadEnd = n;
}

int CSlide::GetWalkBlocks() const
{
    return m_cells.SizeZ() * m_cells.PlaneRowWords();
}

void CSlide::StartWalk(CWalk& walk, int first, int last) const
{
    const int blocks = GetWalkBlocks(), perPlane = m_cells.PlaneRowWords();
    first = std::clamp(first, 0, blocks);
    last = std::clamp(last, first, blocks);
    walk.aheadBegin = walk.aheadEnd = walk.found = 0;
    walk.endZ = last / perPlane;
    walk.endY = last % perPlane * 64;
    SeekWord(walk, first / perPlane, first % perPlane * 64, 0);
}

void CSlide::StopCursor()
{
    m_cursor.aheadBegin = m_cursor.aheadEnd = m_cursor.found = 0;
    m_cursor.scanAtEnd = true;
}

void CSlide::ResetCursor()
{
    StartWalk(m_cursor, 0, GetWalkBlocks());
}

bool CSlide::NextCell(int& x, int& y, int& z)
{
    CellKey key;
    if (NextCells(&key, 1) == 0)
        return false;
    x = key & CELL_KEY_FIELD;
    y = (key >> CELL_KEY_BITS) & CELL_KEY_FIELD;
    z = (key >> 2 * CELL_KEY_BITS) & CELL_KEY_FIELD;
    return true;
}

std::size_t CSlide::NextCells(CellKey* keys, std::size_t capacity)
{
    return NextCells(m_cursor, keys, capacity);
}

std::size_t CSlide::NextCells(CWalk& walk, CellKey* keys, std::size_t capacity) const
{
    std::size_t n = 0;
    while (n < capacity)
    {
        if (walk.aheadBegin == walk.aheadEnd)
        {
            if (walk.found == 0 && walk.scanAtEnd)
                break;
            FillAhead(walk);
            continue;
        }
        int spread;
        n += SpreadWords(walk.ahead + walk.aheadBegin, walk.aheadEnd - walk.aheadBegin, keys + n,
                         capacity - n, spread);
        const int i = walk.aheadBegin += spread;
        if (i == walk.aheadEnd || n == capacity)
            continue;
        // Too little room left for a whole word: as much of it as fits.
        CWalk::CAhead& word = walk.ahead[i];
        std::uint64_t bits = word.bits;
        for (; bits && n < capacity; bits &= bits - 1)
            keys[n++] = word.base + std::countr_zero(bits);
        word.bits = bits;
        if (!bits)
            ++walk.aheadBegin;
    }
    return n;
}
