// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The step for a box with few live cells scattered widely: each live cell lists the cells it
// counts, the lists are sorted, and the rules run once over the counted cells in ascending
// key order. Its cost follows the population, not the rows the cells reach.
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "Slide.h"

namespace
{
constexpr int kDigits = 1 << CELL_KEY_BITS;

// A coordinate at most one cell past a face, brought back in from the opposite face. In a
// box one cell deep both neighbours are the cell's own plane.
int Wrap(int c, int size)
{
    return c < 0 ? c + size : c >= size ? c - size : c;
}

// Sorts keys by three passes of one key field each, x, y and z, with the three histograms
// taken in one read.
void SortKeys(std::vector<CellKey>& keys, std::vector<CellKey>& spare)
{
    spare.resize(keys.size());
    std::vector<std::uint32_t> starts(3 * kDigits, 0);
    for (CellKey key : keys)
    {
        ++starts[key & CELL_KEY_FIELD];
        ++starts[kDigits + ((key >> CELL_KEY_BITS) & CELL_KEY_FIELD)];
        ++starts[2 * kDigits + (key >> 2 * CELL_KEY_BITS)];
    }
    for (int pass = 0; pass < 3; ++pass)
    {
        std::uint32_t* start = &starts[pass * kDigits];
        std::uint32_t sum = 0;
        for (int i = 0; i < kDigits; ++i)
            sum += std::exchange(start[i], sum);
        const int shift = CELL_KEY_BITS * pass;
        for (CellKey key : keys)
            spare[start[(key >> shift) & CELL_KEY_FIELD]++] = key;
        keys.swap(spare);
    }
}
} // namespace

void CSlide::StepSparse()
{
    const int sizeX = m_cells.SizeX(), sizeY = m_cells.SizeY(), sizeZ = m_cells.SizeZ();
    struct COffset
    {
        int dx, dy, dz;
    };
    std::vector<COffset> offsets;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        if (m_mask[n])
            offsets.push_back({n / 9 - 1, n / 3 % 3 - 1, n % 3 - 1});

    // The live cells in ascending order, and every cell each of them counts.
    std::vector<CellKey> live, counted, spare;
    live.reserve(m_population);
    counted.reserve(m_population * offsets.size());
    for (int z = 0; z < sizeZ; ++z)
        for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
            for (std::uint64_t rows = m_cells.PlaneRows(z)[i]; rows; rows &= rows - 1)
            {
                const int y = i * 64 + std::countr_zero(rows);
                const std::uint64_t* row = m_cells.Words() + m_cells.RowIndex(y, z);
                for (unsigned words = m_cells.RowMask(y, z); words; words &= words - 1)
                {
                    const int w = std::countr_zero(words);
                    for (std::uint64_t bits = row[w]; bits; bits &= bits - 1)
                    {
                        const int x = w * 64 + std::countr_zero(bits);
                        live.push_back(MakeCellKey(x, y, z));
                        for (const COffset& d : offsets)
                        {
                            int cx = x + d.dx, cy = y + d.dy, cz = z + d.dz;
                            if (m_wrapped)
                            {
                                cx = Wrap(cx, sizeX);
                                cy = Wrap(cy, sizeY);
                                cz = Wrap(cz, sizeZ);
                            }
                            if (cx >= 0 && cx < sizeX && cy >= 0 && cy < sizeY && cz >= 0 &&
                                cz < sizeZ)
                                counted.push_back(MakeCellKey(cx, cy, cz));
                        }
                    }
                }
            }
    SortKeys(counted, spare);

    // One pass in ascending key order over every live or counted cell. Alive-or-dead comes
    // from the list taken before the pass, so each change touches only its own cell.
    const std::int64_t limit = m_birthCap;
    std::int64_t population = static_cast<std::int64_t>(m_population);
    std::uint32_t births = 0, deaths = 0, stable = 0;
    std::size_t i = 0, j = 0;
    while (i < counted.size() || j < live.size())
    {
        const CellKey key =
            i < counted.size() && (j == live.size() || counted[i] < live[j]) ? counted[i] : live[j];
        int count = 0;
        for (; i < counted.size() && counted[i] == key; ++i)
            ++count;
        const bool alive = j < live.size() && live[j] == key;
        j += alive;
        const int x = key & CELL_KEY_FIELD, y = (key >> CELL_KEY_BITS) & CELL_KEY_FIELD,
                  z = key >> 2 * CELL_KEY_BITS;
        if (alive)
        {
            if (m_death[count])
            {
                m_cells.Clear(x, y, z);
                --population;
                ++deaths;
            }
            else
                ++stable;
        }
        else if (m_birth[count] && !(limit > 0 && population > limit))
        {
            m_cells.Set(x, y, z);
            ++population;
            ++births;
        }
    }
    m_births = births;
    m_deaths = deaths;
    m_stable = stable;
    m_population = static_cast<std::uint64_t>(population);
}
