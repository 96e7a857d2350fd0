// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>

// The one-line progress bar on standard error: generation, population and rate, redrawn in
// place a few times a second. Does nothing when disabled.
class CProgressLine
{
public:
    CProgressLine(bool enabled, std::int64_t generations);
    ~CProgressLine();

    void Update(std::int64_t generation, std::uint32_t population);
    // Leaves the last state on its line and moves below it.
    void Finish();

private:
    void Draw(std::int64_t generation, std::uint32_t population);

    using CClock = std::chrono::steady_clock;
    bool m_enabled;
    bool m_drawn = false;
    std::int64_t m_generations;
    std::int64_t m_lastGeneration = 0;
    std::uint32_t m_lastPopulation = 0;
    CClock::time_point m_start;
    CClock::time_point m_lastDraw;
};
