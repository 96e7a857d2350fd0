// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PopulationHistory.h"

#include <algorithm>
#include <cstdint>

// Counters of a plausible run, the same for every case: a population that wanders around a
// few hundred thousand cells with births and deaths a tenth of it.
class CSampleRun
{
public:
    GenerationCounts Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        const auto noise = static_cast<std::int64_t>(m_state >> 40 & 0xffff) - 0x8000;
        m_population = static_cast<std::uint32_t>(
            std::max<std::int64_t>(1000, std::int64_t(m_population) + noise));
        const std::uint32_t births = m_population / 10 + std::uint32_t(m_state >> 20 & 0xfff);
        const std::uint32_t deaths = m_population / 10 + std::uint32_t(m_state >> 8 & 0xfff);
        return {m_population, births, m_population - deaths, deaths};
    }

private:
    std::uint64_t m_state = 1;
    std::uint32_t m_population = 300000;
};

// Fills a history to its whole length from the sample run, which goes on from there.
inline void FillWithSampleRun(PopulationHistory& history, CSampleRun& run)
{
    history.restart(run.Next());
    for (std::size_t i = 1; i < history.length(); ++i)
        history.add(run.Next());
}
