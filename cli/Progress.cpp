// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int BAR_WIDTH = 30;
constexpr auto REDRAW_PERIOD = std::chrono::milliseconds(100);
} // namespace

CProgressLine::CProgressLine(bool enabled, std::int64_t generations)
    : m_enabled(enabled), m_generations(generations), m_start(CClock::now()), m_lastDraw(m_start)
{
}

CProgressLine::~CProgressLine()
{
    Finish();
}

void CProgressLine::Update(std::int64_t generation, std::uint32_t population)
{
    m_lastGeneration = generation;
    m_lastPopulation = population;
    if (!m_enabled)
        return;
    const auto now = CClock::now();
    if (m_drawn && now - m_lastDraw < REDRAW_PERIOD)
        return;
    m_lastDraw = now;
    Draw(generation, population);
}

void CProgressLine::Finish()
{
    if (!m_enabled || !m_drawn)
        return;
    Draw(m_lastGeneration, m_lastPopulation);
    std::fputc('\n', stderr);
    m_drawn = false;
    m_enabled = false;
}

void CProgressLine::Draw(std::int64_t generation, std::uint32_t population)
{
    const double done = m_generations > 0
                            ? static_cast<double>(generation) / static_cast<double>(m_generations)
                            : 1.0;
    const int filled = std::clamp(static_cast<int>(done * BAR_WIDTH), 0, BAR_WIDTH);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(BAR_WIDTH - filled), '.');
    const double seconds = std::chrono::duration<double>(CClock::now() - m_start).count();
    const double rate = seconds > 0.0 ? static_cast<double>(generation) / seconds : 0.0;
    // Carriage return and erase to the end of the line: the bar is redrawn in place.
    std::fprintf(stderr, "\r[%s] generation %lld/%lld  population %u  %.1f gen/s\x1b[K",
                 bar.c_str(), static_cast<long long>(generation),
                 static_cast<long long>(m_generations), population, rate);
    std::fflush(stderr);
    m_drawn = true;
}
