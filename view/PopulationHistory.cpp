// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopulationHistory.h"

#include <algorithm>

PopulationHistory::PopulationHistory(std::size_t length) : m_ring(std::max<std::size_t>(length, 1))
{
}

void PopulationHistory::restart(const GenerationCounts& first)
{
    m_start = 0;
    m_count = 0;
    m_firstGeneration = 0;
    add(first);
}

void PopulationHistory::add(const GenerationCounts& counts)
{
    if (m_count < m_ring.size())
    {
        m_ring[(m_start + m_count) % m_ring.size()] = counts;
        ++m_count;
        return;
    }
    m_ring[m_start] = counts;
    m_start = (m_start + 1) % m_ring.size();
    ++m_firstGeneration;
}

const GenerationCounts& PopulationHistory::at(std::size_t i) const
{
    return m_ring[(m_start + i) % m_ring.size()];
}

std::uint32_t PopulationHistory::largest() const
{
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < m_count; ++i)
    {
        const GenerationCounts& counts = at(i);
        largest =
            std::max({largest, counts.population, counts.births, counts.stable, counts.deaths});
    }
    return largest;
}
