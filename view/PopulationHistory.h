// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The counters of one generation: the live cells and the births, stable cells and deaths of
// the step that made it.
struct GenerationCounts
{
    std::uint32_t population = 0;
    std::uint32_t births = 0;
    std::uint32_t stable = 0;
    std::uint32_t deaths = 0;

    bool operator==(const GenerationCounts&) const = default;
};

// The counters of the last generations of a run, oldest first, in a ring of fixed length:
// once full, each new generation pushes out the oldest.
class PopulationHistory
{
public:
    static constexpr std::size_t DEFAULT_LENGTH = 1000;

    explicit PopulationHistory(std::size_t length = DEFAULT_LENGTH);

    // Starts a new run whose generation 0 has these counters.
    void restart(const GenerationCounts& first);
    // The next generation of the run.
    void add(const GenerationCounts& counts);

    std::size_t length() const { return m_ring.size(); }
    std::size_t size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The i-th kept generation, oldest first; i must be below size().
    const GenerationCounts& at(std::size_t i) const;
    // The run's number of the oldest kept generation.
    std::uint64_t firstGeneration() const { return m_firstGeneration; }
    // The largest counter of any kind over the kept generations, 0 when there are none.
    std::uint32_t largest() const;

private:
    std::vector<GenerationCounts> m_ring;
    std::size_t m_start = 0;
    std::size_t m_count = 0;
    std::uint64_t m_firstGeneration = 0;
};
