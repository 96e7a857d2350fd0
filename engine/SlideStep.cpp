// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One generation: the choice between the dense and the sparse step, by the time each is
// expected to take on the current cells.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "Slide.h"
#include "StepProgram.h"

namespace
{
// The sparse step's lists stay small: at most this many counted cells (4 bytes each, twice).
constexpr std::uint64_t kMaxCountedCells = std::uint64_t{1} << 22;
// Measured on this code, one thread, in nanoseconds. The sparse step costs 4 to 9 per counted
// cell. The dense step costs about 30 per row it steps and 5 per word of it, and up to 60 more
// for a row standing alone among empty rows (a scattered population, whose words are stepped
// one by one), plus a little per plane of the box; its threads bring a speedup of about 0.75
// each.
constexpr double kSparseNsPerCounted = 5;
constexpr double kDenseNsPerRow = 30;
constexpr double kDenseNsPerWord = 5;
constexpr double kDenseNsPerLoneRow = 60;
constexpr double kDenseNsPerPlane = 30;
constexpr double kThreadSpeedup = 0.75;

struct CDenseWork
{
    std::uint64_t stepRows = 0;  // rows the dense step visits
    std::uint64_t liveRows = 0;  // rows holding cells
    std::uint64_t liveWords = 0; // non-zero words of those
    int planes = 0;
};

// The dense step's expected time. The rows it visits hold about as many words each as the
// rows holding cells do.
double DenseNs(const CDenseWork& work, unsigned threads)
{
    if (!work.stepRows || !work.liveRows)
        return 0;
    const double rows = static_cast<double>(work.stepRows);
    const double lone = 1 - static_cast<double>(work.liveRows) / rows;
    const double words =
        rows * static_cast<double>(work.liveWords) / static_cast<double>(work.liveRows);
    const double ns = rows * (kDenseNsPerRow + kDenseNsPerLoneRow * lone) +
                      words * kDenseNsPerWord + work.planes * kDenseNsPerPlane;
    return threads > 1 ? ns / (kThreadSpeedup * threads) : ns;
}
} // namespace

void CSlide::Step()
{
    const CStepProgram program(m_mask, m_birth, m_death, m_cells.RowWords(), m_cells.PlaneStride());
    std::vector<std::uint64_t> rows;
    // The dense step does not wrap yet.
    bool sparse = m_stepPath == EStepPath::Sparse || m_wrapped;
    if (m_stepPath == EStepPath::Auto && !m_wrapped)
    {
        const auto entries = static_cast<std::uint64_t>(
            std::count_if(m_mask, m_mask + RULE_MASK_SIZE, [](std::uint8_t m) { return m != 0; }));
        const std::uint64_t counted = m_population * (entries + 1);
        if (counted <= kMaxCountedCells)
        {
            // The rows the dense step would visit, kept for it if it is chosen.
            FindRowsToStep(program, rows);
            CDenseWork work;
            work.planes = m_cells.SizeZ();
            for (std::uint64_t bits : rows)
                work.stepRows += std::popcount(bits);
            for (int z = 0; z < m_cells.SizeZ(); ++z)
                for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
                    for (std::uint64_t bits = m_cells.PlaneRows(z)[i]; bits; bits &= bits - 1)
                    {
                        ++work.liveRows;
                        work.liveWords +=
                            std::popcount(m_cells.RowMask(i * 64 + std::countr_zero(bits), z));
                    }
            sparse = static_cast<double>(counted) * kSparseNsPerCounted <
                     DenseNs(work, DenseThreads(work.stepRows));
        }
    }
    if (sparse)
        StepSparse();
    else
        StepDense(program, rows);

    if (m_respawnBelow > 0 && static_cast<std::int64_t>(m_population) < m_respawnBelow)
        RandomCluster(false);
    ResetCursor();
}
