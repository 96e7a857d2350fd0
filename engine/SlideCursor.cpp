// The render cursor: a walk of the live cells in ascending key order over the occupancy
// indexes of the cell grid.
#include <bit>

#include "Slide.h"

// Moves the scan to the first non-zero word at or after word w of row (y, z).
void CSlide::SeekWord(int z, int y, int w)
{
    const int sizeY = m_cells.SizeY();
    auto nextRow = [this, sizeY](int plane, int from)
    {
        const std::uint64_t* rows = m_cells.PlaneRows(plane);
        for (int i = from >> 6; i < m_cells.PlaneRowWords(); ++i)
        {
            std::uint64_t bits = rows[i];
            if (i == from >> 6)
                bits &= ~std::uint64_t{0} << (from & 63);
            if (bits)
                return i * 64 + std::countr_zero(bits);
        }
        return sizeY;
    };
    for (; z < m_cells.SizeZ(); ++z, y = 0, w = 0)
        for (y = nextRow(z, y); y < sizeY; y = nextRow(z, y + 1), w = 0)
        {
            const unsigned mask = m_cells.RowMask(y, z) & (~0u << w);
            if (mask)
            {
                m_scanW = std::countr_zero(mask);
                m_scanY = y;
                m_scanZ = z;
                m_scanWords = mask & (mask - 1);
                const int bit = y & 63;
                m_scanRows = bit == 63 ? 0 : m_cells.PlaneRows(z)[y >> 6] >> (bit + 1) << (bit + 1);
                m_scanAtEnd = false;
                return;
            }
        }
    m_scanAtEnd = true;
}

// Queues the next words of the walk. Their positions come from the occupancy indexes alone,
// so the words themselves are then read together, their memory latencies overlapping. The
// scan runs on local copies of its state, which the compiler can keep in registers.
void CSlide::FillAhead()
{
    std::size_t indexes[kWalkAhead];
    int count = 0;
    int w = m_scanW, y = m_scanY, z = m_scanZ;
    unsigned words = m_scanWords;
    std::uint64_t rows = m_scanRows;
    auto save = [&]
    {
        m_scanW = w;
        m_scanY = y;
        m_scanZ = z;
        m_scanWords = words;
        m_scanRows = rows;
    };
    auto load = [&]
    {
        w = m_scanW;
        y = m_scanY;
        z = m_scanZ;
        words = m_scanWords;
        rows = m_scanRows;
    };
    const std::uint64_t* cells = m_cells.Words();
    std::size_t row = m_cells.RowIndex(y, z);
    while (count < kWalkAhead && !m_scanAtEnd)
    {
        indexes[count] = row + w;
        // Scattered words are cache misses: their loads start while the scan goes on.
        __builtin_prefetch(cells + row + w);
        m_ahead[count++].base = MakeCellKey(w * 64, y, z);
        if (words)
        {
            w = std::countr_zero(words);
            words &= words - 1;
            continue;
        }
        const unsigned mask = rows ? m_cells.RowMask((y & ~63) + std::countr_zero(rows), z) : 0;
        if (mask)
        {
            y = (y & ~63) + std::countr_zero(rows);
            rows &= rows - 1;
            w = std::countr_zero(mask);
            words = mask & (mask - 1);
        }
        else
        {
            // Past the 64 rows, or the next row emptied under the cursor: search on from the
            // row after.
            SeekWord(z, rows ? (y & ~63) + std::countr_zero(rows) + 1 : (y | 63) + 1, 0);
            load();
        }
        row = m_cells.RowIndex(y, z);
    }
    save();
    m_aheadBegin = 0;
    m_aheadEnd = count;
    for (int i = 0; i < count; ++i)
        m_ahead[i].bits = cells[indexes[i]];
}

void CSlide::StopCursor()
{
    m_aheadBegin = m_aheadEnd = 0;
    m_scanAtEnd = true;
}

void CSlide::ResetCursor()
{
    m_aheadBegin = m_aheadEnd = 0;
    SeekWord(0, 0, 0);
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
    std::size_t n = 0;
    while (n < capacity)
    {
        if (m_aheadBegin == m_aheadEnd)
        {
            if (m_scanAtEnd)
                break;
            FillAhead();
            continue;
        }
        CAhead& word = m_ahead[m_aheadBegin];
        if (word.bits == ~std::uint64_t{0} && capacity - n >= 64)
        {
            for (int i = 0; i < 64; ++i)
                keys[n + i] = word.base + i;
            n += 64;
            word.bits = 0;
        }
        for (; word.bits && n < capacity; word.bits &= word.bits - 1)
            keys[n++] = word.base + std::countr_zero(word.bits);
        if (!word.bits)
            ++m_aheadBegin;
    }
    return n;
}
