// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

class CSlide;

// Auto Spawn, for the window and the headless driver alike: a random cluster around a shifted
// centre once the population has stayed the same for more than ten generations in a row. Run
// before each step.
class CAutoSpawn
{
public:
    static constexpr int STAGNATION_LIMIT = 10;

    // True when it added a cluster.
    bool BeforeStep(CSlide& slide);
    // Generations in a row that the population has not changed.
    int GetStagnationCount() const { return m_stagnationCount; }

private:
    std::uint32_t m_lastPopulation = 0;
    std::int32_t m_stagnationCount = 0;
};
