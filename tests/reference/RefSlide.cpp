// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RefSlide.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kMaxSize = 1000;

CellKey MakeKey(int x, int y, int z)
{
    return ((z & 0x3FF) << 20) | ((y & 0x3FF) << 10) | (x & 0x3FF);
}

void Decode(CellKey key, int& x, int& y, int& z)
{
    x = key & 0x3FF;
    y = (key >> 10) & 0x3FF;
    z = (key >> 20) & 0x3FF;
}

// Only the cells a live cell counts are visited, so a dead cell is never born at count 0.
bool Born(const std::uint8_t* birth, int count)
{
    return count > 0 && birth[count] != 0;
}
bool Dies(const std::uint8_t* death, int count)
{
    return death[count] != 0;
}
} // namespace

CRefSlide::CRefSlide(int x, int y, int z)
    : m_respawnBelow(0), m_birthCap(0), m_births(0), m_deaths(0), m_stable(0)
{
    std::memset(m_mask, 0, sizeof m_mask);
    std::memset(m_birth, 0, sizeof m_birth);
    std::memset(m_death, 0, sizeof m_death);
    m_cursor = m_cells.end();
    SetDimensions(x, y, z);
}

CRefSlide::~CRefSlide()
{
    EraseAll();
}

bool CRefSlide::Inside(int x, int y, int z) const
{
    return x >= 0 && x < m_sizeX && y >= 0 && y < m_sizeY && z >= 0 && z < m_sizeZ;
}

void CRefSlide::SetDimensions(int x, int y, int z)
{
    m_sizeX = std::min(x, kMaxSize);
    m_sizeY = std::min(y, kMaxSize);
    m_sizeZ = std::min(z, kMaxSize);
    m_sizeX = std::max(m_sizeX, 10);
    m_sizeY = std::max(m_sizeY, 10);
    m_sizeZ = std::max(m_sizeZ, 1);

    const int m = std::max({m_sizeX, m_sizeY, m_sizeZ});
    const int x1 = m_sizeX - 1, y1 = m_sizeY - 1, z1 = m_sizeZ - 1;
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

    for (auto it = m_cells.begin(); it != m_cells.end();)
    {
        int cx, cy, cz;
        Decode(*it, cx, cy, cz);
        if (cx >= m_sizeX || cy >= m_sizeY || cz >= m_sizeZ)
        {
            it = m_cells.erase(it);
            ++m_deaths;
        }
        else
            ++it;
    }
}

void CRefSlide::GetDimensions(int& x, int& y, int& z) const
{
    x = m_sizeX;
    y = m_sizeY;
    z = m_sizeZ;
}

void CRefSlide::AddCell(int x, int y, int z, bool forced)
{
    if (!forced && m_birthCap > 0 && static_cast<std::int64_t>(m_cells.size()) > m_birthCap)
        return;
    if (!Inside(x, y, z))
        return;
    m_cells.insert(MakeKey(x, y, z));
    ++m_births;
}

void CRefSlide::RemoveCell(int x, int y, int z)
{
    if (!Inside(x, y, z))
        return;
    m_cells.erase(MakeKey(x, y, z));
    ++m_deaths;
}

bool CRefSlide::IsAlive(int x, int y, int z) const
{
    return Inside(x, y, z) && m_cells.count(MakeKey(x, y, z)) != 0;
}

void CRefSlide::EraseAll()
{
    m_cells.clear();
    m_counts.clear();
    m_births = m_deaths = m_stable = 0;
}

void CRefSlide::RandomCluster(bool centred)
{
    int cx = m_sizeX / 2 + 1, cy = m_sizeY / 2 + 1, cz = m_sizeZ / 2 + 1;
    if (!centred)
    {
        const int gx = m_sizeX / 3 + 1, gy = m_sizeY / 3 + 1, gz = m_sizeZ / 3 + 1;
        cx += m_random.Next() % gx - gx / 2;
        cy += m_random.Next() % gy - gy / 2;
        cz += m_random.Next() % gz - gz / 2;
    }
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j)
            for (int k = -8; k <= 8; ++k)
            {
                int g = std::abs(i) + std::abs(j) + std::abs(k) + 2;
                if (m_sizeZ > 2)
                    g *= 2;
                if (m_random.Next() % g == 1 && !IsAlive(cx + i, cy + j, cz + k))
                    AddCell(cx + i, cy + j, cz + k, true);
            }
}

void CRefSlide::FillBlock()
{
    const int hx = m_sizeX / 2, hy = m_sizeY / 2, hz = m_sizeZ / 2;
    for (int x = hx - 5; x <= hx + 4; ++x)
        for (int y = hy - 5; y <= hy + 4; ++y)
            for (int z = hz - 5; z <= hz + 4; ++z)
                if (!IsAlive(x, y, z))
                    AddCell(x, y, z, true);
}

void CRefSlide::ResetCursor()
{
    m_cursor = m_cells.begin();
}

bool CRefSlide::NextCell(int& x, int& y, int& z)
{
    if (m_cursor == m_cells.end())
        return false;
    Decode(*m_cursor, x, y, z);
    ++m_cursor;
    return true;
}

std::size_t CRefSlide::NextCells(CellKey* keys, std::size_t capacity)
{
    std::size_t n = 0;
    for (; n < capacity && m_cursor != m_cells.end(); ++n, ++m_cursor)
        keys[n] = *m_cursor;
    return n;
}

std::uint32_t CRefSlide::GetCellCount() const
{
    return static_cast<std::uint32_t>(m_cells.size());
}

void CRefSlide::Preset2D(int n)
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

void CRefSlide::Preset3D(int n)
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

void CRefSlide::AddCount(int x, int y, int z, int delta)
{
    if (m_wrapped)
    {
        x = (x + m_sizeX) % m_sizeX;
        y = (y + m_sizeY) % m_sizeY;
        z = (z + m_sizeZ) % m_sizeZ;
    }
    if (!Inside(x, y, z))
        return;
    m_counts[MakeKey(x, y, z)] += delta;
}

void CRefSlide::Step()
{
    m_counts.clear();
    for (CellKey key : m_cells)
    {
        int x, y, z;
        Decode(key, x, y, z);
        AddCount(x, y, z, 0);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (m_mask[9 * (dx + 1) + 3 * (dy + 1) + (dz + 1)])
                        AddCount(x + dx, y + dy, z + dz, 1);
    }

    m_births = m_deaths = m_stable = 0;
    for (const auto& [key, count] : m_counts)
    {
        int x, y, z;
        Decode(key, x, y, z);
        if (m_cells.count(key))
        {
            if (Dies(m_death, count))
                RemoveCell(x, y, z);
            else
                ++m_stable;
        }
        else if (Born(m_birth, count))
            AddCell(x, y, z, false);
    }

    if (m_respawnBelow > 0 && static_cast<std::int64_t>(m_cells.size()) < m_respawnBelow)
        RandomCluster(false);
    ResetCursor();
}
