// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AutoSpawn.h"

#include "Slide.h"

bool CAutoSpawn::BeforeStep(CSlide& slide)
{
    const std::uint32_t population = slide.GetCellCount();
    if (population == m_lastPopulation)
        ++m_stagnationCount;
    else
        m_stagnationCount = 0;
    bool spawned = false;
    if (m_stagnationCount > STAGNATION_LIMIT)
    {
        slide.RandomCluster(false);
        m_stagnationCount = 0;
        spawned = true;
    }
    // The count read before the cluster is the one compared next time.
    m_lastPopulation = population;
    return spawned;
}
