// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One generation: the choice between the dense and the sparse step, by the time each is
// expected to take on the current cells.
#include <algorithm>
#include <bit>
#include <cstring>

#include "Slide.h"

namespace
{
// The sparse step's lists stay small: at most this many counted cells (4 bytes each, twice).
constexpr std::uint64_t kMaxCountedCells = std::uint64_t{1} << 22;
// Measured on this code, one thread, in nanoseconds. The sparse step costs 4 to 9 per counted
// cell; the dense step about 10 per group of four words of a row, and a little per plane. Its
// threads bring a speedup of about 0.75 each.
constexpr double kSparseNsPerCounted = 5;
constexpr double kDenseNsPerWork = 10;
constexpr double kDenseNsPerPlane = 30;
constexpr double kThreadSpeedup = 0.75;
} // namespace

void CSlide::Step()
{
    const std::uint8_t* tables[3] = {m_mask, m_birth, m_death};
    const std::size_t sizes[3] = {RULE_MASK_SIZE, RULE_TABLE_SIZE, RULE_TABLE_SIZE};
    std::uint8_t from[sizeof m_ruleFrom];
    for (int i = 0, at = 0; i < 3; at += static_cast<int>(sizes[i++]))
        std::memcpy(from + at, tables[i], sizes[i]);
    if (!m_ruleBuilt || std::memcmp(from, m_ruleFrom, sizeof from) != 0)
    {
        m_rule.Build(m_mask, m_birth, m_death);
        std::memcpy(m_ruleFrom, from, sizeof from);
        m_ruleBuilt = true;
    }

    const std::uint64_t work = PlanDense();
    bool sparse = m_stepPath == EStepPath::Sparse;
    if (m_stepPath == EStepPath::Auto)
    {
        const auto entries = static_cast<std::uint64_t>(
            std::count_if(m_mask, m_mask + RULE_MASK_SIZE, [](std::uint8_t m) { return m != 0; }));
        const std::uint64_t counted = m_population * (entries + 1);
        if (counted <= kMaxCountedCells)
        {
            const unsigned threads = DenseThreads(work);
            double dense =
                static_cast<double>(work) * kDenseNsPerWork + m_cells.SizeZ() * kDenseNsPerPlane;
            if (threads > 1)
                dense /= kThreadSpeedup * threads;
            sparse = static_cast<double>(counted) * kSparseNsPerCounted < dense;
        }
    }
    if (sparse)
        StepSparse();
    else
        StepDense(work);

    if (m_respawnBelow > 0 && static_cast<std::int64_t>(m_population) < m_respawnBelow)
        RandomCluster(false);
    ResetCursor();
}
