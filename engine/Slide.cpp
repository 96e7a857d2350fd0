// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Slide.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "WorkerPool.h"

namespace
{

unsigned HardwareThreads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}
} // namespace

CSlide::CSlide(int x, int y, int z)
    : m_respawnBelow(0), m_birthCap(0), m_births(0), m_deaths(0), m_stable(0),
      m_threads(HardwareThreads())
{
    std::memset(m_mask, 0, sizeof m_mask);
    std::memset(m_birth, 0, sizeof m_birth);
    std::memset(m_death, 0, sizeof m_death);
    SetDimensions(x, y, z);
}

CSlide::~CSlide() = default;

bool CSlide::Inside(int x, int y, int z) const
{
    return x >= 0 && x < m_cells.SizeX() && y >= 0 && y < m_cells.SizeY() && z >= 0 &&
           z < m_cells.SizeZ();
}

void CSlide::SetDimensions(int x, int y, int z)
{
    x = std::max(std::min(x, SLIDE_MAX_SIZE), 10);
    y = std::max(std::min(y, SLIDE_MAX_SIZE), 10);
    z = std::max(std::min(z, SLIDE_MAX_SIZE), 1);
    if (x != m_cells.SizeX() || y != m_cells.SizeY() || z != m_cells.SizeZ())
        Relayout(x, y, z);

    // Markers every 5 cells along the 12 edges; positions past an edge's end are dropped.
    const int m = std::max({x, y, z});
    const int x1 = x - 1, y1 = y - 1, z1 = z - 1;
    for (int p = 0; p < m; p += 5)
    {
        AddCell(p, 0, 0, true);
        AddCell(p, y1, 0, true);
        AddCell(p, 0, z1, true);
        AddCell(p, y1, z1, true);
        AddCell(0, p, 0, true);
        AddCell(x1, p, 0, true);
        AddCell(0, p, z1, true);
        AddCell(x1, p, z1, true);
        AddCell(0, 0, p, true);
        AddCell(x1, 0, p, true);
        AddCell(0, y1, p, true);
        AddCell(x1, y1, p, true);
    }
}

// Moves the cells that fit into a box of the new size; the others die. If the new box cannot
// be allocated, the slide keeps its size and cells.
void CSlide::Relayout(int x, int y, int z)
{
    // The scratch goes first, to keep the peak low; the step allocates it again.
    m_next = CCellGrid();
    CCellGrid fresh;
    fresh.Resize(x, y, z);
    const int lastWord = fresh.RowWords() - 1;
    std::uint64_t kept = 0;
    for (int cz = 0; cz < std::min(z, m_cells.SizeZ()); ++cz)
    {
        const std::uint64_t* rows = m_cells.PlaneRows(cz);
        for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
            for (std::uint64_t bits = rows[i]; bits; bits &= bits - 1)
            {
                const int cy = i * 64 + std::countr_zero(bits);
                if (cy >= y)
                    break;
                const std::uint64_t* from = m_cells.Words() + m_cells.RowIndex(cy, cz);
                std::uint64_t* to = fresh.Words() + fresh.RowIndex(cy, cz);
                for (unsigned mask = m_cells.RowMask(cy, cz); mask; mask &= mask - 1)
                {
                    const int w = std::countr_zero(mask);
                    if (w > lastWord)
                        break;
                    const std::uint64_t word =
                        w == lastWord ? from[w] & fresh.LastWordMask() : from[w];
                    if (!word)
                        continue;
                    to[w] = word;
                    fresh.MarkWord(cy, cz, w);
                    kept += std::popcount(word);
                }
            }
    }
    m_deaths += static_cast<std::uint32_t>(m_population - kept);
    m_population = kept;
    m_cells = std::move(fresh);
    StopCursor();
}

void CSlide::GetDimensions(int& x, int& y, int& z) const
{
    x = m_cells.SizeX();
    y = m_cells.SizeY();
    z = m_cells.SizeZ();
}

void CSlide::AddCell(int x, int y, int z, bool forced)
{
    if (!forced && m_birthCap > 0 && static_cast<std::int64_t>(m_population) > m_birthCap)
        return;
    if (!Inside(x, y, z))
        return;
    if (m_cells.Set(x, y, z))
        ++m_population;
    ++m_births;
}

void CSlide::RemoveCell(int x, int y, int z)
{
    if (!Inside(x, y, z))
        return;
    if (m_cells.Clear(x, y, z))
        --m_population;
    ++m_deaths;
}

bool CSlide::IsAlive(int x, int y, int z) const
{
    return Inside(x, y, z) && m_cells.Test(x, y, z);
}

void CSlide::EraseAll()
{
    m_cells.ClearAll();
    m_population = 0;
    m_births = m_deaths = m_stable = 0;
    StopCursor();
}

void CSlide::RandomCluster(bool centred)
{
    const int sx = m_cells.SizeX(), sy = m_cells.SizeY(), sz = m_cells.SizeZ();
    int cx = sx / 2 + 1, cy = sy / 2 + 1, cz = sz / 2 + 1;
    if (!centred)
    {
        const int gx = sx / 3 + 1, gy = sy / 3 + 1, gz = sz / 3 + 1;
        cx += m_random.Next() % gx - gx / 2;
        cy += m_random.Next() % gy - gy / 2;
        cz += m_random.Next() % gz - gz / 2;
    }
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j)
            for (int k = -8; k <= 8; ++k)
            {
                int g = std::abs(i) + std::abs(j) + std::abs(k) + 2;
                if (sz > 2)
                    g *= 2;
                if (m_random.Next() % g == 1 && !IsAlive(cx + i, cy + j, cz + k))
                    AddCell(cx + i, cy + j, cz + k, true);
            }
}

void CSlide::FillBlock()
{
    const int hx = m_cells.SizeX() / 2, hy = m_cells.SizeY() / 2, hz = m_cells.SizeZ() / 2;
    for (int x = hx - 5; x <= hx + 4; ++x)
        for (int y = hy - 5; y <= hy + 4; ++y)
            for (int z = hz - 5; z <= hz + 4; ++z)
                if (!IsAlive(x, y, z))
                    AddCell(x, y, z, true);
}

std::uint32_t CSlide::GetCellCount() const
{
    return static_cast<std::uint32_t>(m_population);
}

void CSlide::Preset2D(int n)
{
    SetDimensions(n, n, 1);
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
    {
        m_birth[c] = 0;
        m_death[c] = 1;
    }
    for (int i = 0; i < RULE_MASK_SIZE; ++i)
        m_mask[i] = (i % 3 == 1) ? 1 : 0; // dz = 0
    m_mask[RULE_MASK_CENTRE] = 0;
    m_birth[3] = 1;
    m_death[2] = 0;
    m_death[3] = 0;
}

void CSlide::Preset3D(int n)
{
    SetDimensions(n, n, n);
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
    {
        m_birth[c] = 0;
        m_death[c] = 1;
    }
    for (int i = 0; i < RULE_MASK_SIZE; ++i)
    {
        const int dx = i / 9 - 1, dy = i / 3 % 3 - 1, dz = i % 3 - 1;
        m_mask[i] = (dx == 0 || dy == 0 || dz == 0) ? 1 : 0;
    }
    m_mask[RULE_MASK_CENTRE] = 0;
    m_birth[4] = 1;
    m_death[3] = 0;
    m_death[4] = 0;
}

void CSlide::CopyFrom(const CSlide& source)
{
    if (this == &source)
        return;
    if (!m_next.HasSize(source.m_cells.SizeX(), source.m_cells.SizeY(), source.m_cells.SizeZ()))
        m_next = CCellGrid(); // keeps the peak low; the step allocates it again
    // The cells first: if they cannot be copied, nothing has changed.
    m_cells.CopyFrom(source.m_cells);
    std::memcpy(m_mask, source.m_mask, sizeof m_mask);
    std::memcpy(m_birth, source.m_birth, sizeof m_birth);
    std::memcpy(m_death, source.m_death, sizeof m_death);
    m_respawnBelow = source.m_respawnBelow;
    m_birthCap = source.m_birthCap;
    m_births = source.m_births;
    m_deaths = source.m_deaths;
    m_stable = source.m_stable;
    m_population = source.m_population;
    m_wrapped = source.m_wrapped;
    m_random = source.m_random;
    StopCursor();
}

void CSlide::TakeCells(CSlide& source)
{
    if (this == &source)
        return;
    std::swap(m_cells, source.m_cells);
    std::swap(m_population, source.m_population);
    std::swap(m_births, source.m_births);
    std::swap(m_deaths, source.m_deaths);
    std::swap(m_stable, source.m_stable);
    // Each scratch grid was sized for the box it no longer has; the step allocates it again.
    m_next = CCellGrid();
    source.m_next = CCellGrid();
    StopCursor();
    source.StopCursor();
}

void CSlide::SetThreadCount(unsigned count)
{
    m_threads = count ? count : HardwareThreads();
}

std::size_t CSlide::GetMemoryUsage() const
{
    return sizeof *this + m_cells.MemoryBytes() + m_next.MemoryBytes() +
           (m_sparseLive.capacity() + m_sparseCounted.capacity() + m_sparseSpare.capacity()) *
               sizeof(CellKey);
}
