// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The step for a box with many live cells: 64 cells at a time over the rows that live cells
// reach, the planes split into slabs across threads.
#include <algorithm>
#include <bit>

#include "DenseWorker.h"
#include "Slide.h"
#include "StepProgram.h"
#include "WorkerPool.h"

namespace
{
// Each thread gets this many rows to step at least. Waking a waiting thread costs up to
// about 50 microseconds on a virtual machine, about a thousand rows' work; measured over the
// default run, a second thread pays for itself from about 4000 rows on, and with 3000 rows a
// thread a step is never slower on more threads than on one.
constexpr std::uint64_t kRowsPerThread = 3072;

// dst |= src moved `dy` bits up (dy in -1..1), over a bitmap of `words` words.
void OrShifted(const std::uint64_t* src, int dy, int words, std::uint64_t* dst)
{
    for (int i = 0; i < words; ++i)
    {
        if (dy == 0)
            dst[i] |= src[i];
        else if (dy > 0)
            dst[i] |= (src[i] << 1) | (i > 0 ? src[i - 1] >> 63 : 0);
        else
            dst[i] |= (src[i] >> 1) | (i + 1 < words ? src[i + 1] << 63 : 0);
    }
}
} // namespace

// For every plane, the rows that can hold a live cell after the step: those holding one now
// and those a live cell reaches through the mask. Every other row stays empty.
void CSlide::FindRowsToStep(const CStepProgram& program, std::vector<std::uint64_t>& rows) const
{
    const int words = m_cells.PlaneRowWords(), sizeZ = m_cells.SizeZ();
    rows.assign(static_cast<std::size_t>(sizeZ) * words, 0);
    const CStepProgram::CReach& reach = program.Reach();
    for (int z = 0; z < sizeZ; ++z)
    {
        std::uint64_t* out = &rows[static_cast<std::size_t>(z) * words];
        OrShifted(m_cells.PlaneRows(z), 0, words, out);
        for (int dz = -1; dz <= 1; ++dz)
        {
            if (z - dz < 0 || z - dz >= sizeZ)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                if (reach.rows[dy + 1][dz + 1])
                    OrShifted(m_cells.PlaneRows(z - dz), dy, words, out);
        }
        const int spare = words * 64 - m_cells.SizeY();
        out[words - 1] &= ~std::uint64_t{0} >> spare;
    }
}

// Refuses, in ascending key order, the births that find the population above the birth cap, each
// tested against the population as changed by every earlier birth and death of the step.
void CSlide::RefuseBirthsOverLimit()
{
    const std::int64_t limit = m_birthCap;
    std::int64_t population = static_cast<std::int64_t>(m_population);
    std::uint64_t births = 0, deaths = 0, stable = 0;
    const std::uint64_t* cells = m_cells.Words();
    std::uint64_t* next = m_next.Words();
    for (int z = 0; z < m_cells.SizeZ(); ++z)
        for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
            for (std::uint64_t rows = m_cells.PlaneRows(z)[i] | m_next.PlaneRows(z)[i]; rows;
                 rows &= rows - 1)
            {
                const int y = i * 64 + std::countr_zero(rows);
                const std::size_t row = m_cells.RowIndex(y, z);
                for (unsigned words = m_cells.RowMask(y, z) | m_next.RowMask(y, z); words;
                     words &= words - 1)
                {
                    const int w = std::countr_zero(words);
                    const std::uint64_t now = cells[row + w];
                    std::uint64_t after = next[row + w];
                    stable += std::popcount(now & after);
                    const std::uint64_t born = after & ~now, died = now & ~after;
                    const int bornCount = std::popcount(born), diedCount = std::popcount(died);
                    if (population + bornCount <= limit + 1)
                    {
                        // Even with every birth first, none finds the population above the limit.
                        population += bornCount - diedCount;
                        births += bornCount;
                    }
                    else if (population - diedCount > limit)
                    {
                        // Even with every death first, every birth finds it above the limit.
                        population -= diedCount;
                        after &= ~born;
                    }
                    else
                    {
                        for (std::uint64_t change = born | died; change; change &= change - 1)
                        {
                            const std::uint64_t bit = change & (~change + 1);
                            if (died & bit)
                                --population;
                            else if (population > limit)
                                after &= ~bit;
                            else
                            {
                                ++population;
                                ++births;
                            }
                        }
                    }
                    deaths += diedCount;
                    if (after != next[row + w])
                    {
                        next[row + w] = after;
                        if (!after)
                            m_next.UnmarkWord(y, z, w);
                    }
                }
            }
    m_births = static_cast<std::uint32_t>(births);
    m_deaths = static_cast<std::uint32_t>(deaths);
    m_stable = static_cast<std::uint32_t>(stable);
    m_population = static_cast<std::uint64_t>(population);
}

unsigned CSlide::DenseThreads(std::uint64_t rows) const
{
    return static_cast<unsigned>(std::clamp<std::uint64_t>(
        rows / kRowsPerThread, 1, std::min<unsigned>(m_threads, m_cells.SizeZ())));
}

// Steps every row that a live cell reaches, the planes split into slabs of about equal work,
// one per thread.
void CSlide::StepDense(const CStepProgram& program, std::vector<std::uint64_t>& rows)
{
    if (!m_next.HasSize(m_cells.SizeX(), m_cells.SizeY(), m_cells.SizeZ()))
    {
        m_next = CCellGrid();
        m_next.Resize(m_cells.SizeX(), m_cells.SizeY(), m_cells.SizeZ());
    }
    if (rows.empty())
        FindRowsToStep(program, rows);
    const int sizeZ = m_cells.SizeZ(), planeWords = m_cells.PlaneRowWords();
    std::vector<std::uint64_t> work(sizeZ + 1, 0);
    for (int z = 0; z < sizeZ; ++z)
    {
        std::uint64_t planeRows = 1;
        for (int i = 0; i < planeWords; ++i)
            planeRows += std::popcount(rows[static_cast<std::size_t>(z) * planeWords + i]);
        work[z + 1] = work[z] + planeRows;
    }
    const std::uint64_t total = work[sizeZ];
    const unsigned threads = DenseThreads(total);
    // Every allocation comes before the first thread: a thread that ran out of memory could
    // only end the program.
    std::vector<CDenseWorker> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(program, m_cells, m_next);
    std::vector<int> slabs(threads + 1, sizeZ);
    slabs[0] = 0;
    for (unsigned t = 1; t < threads; ++t)
    {
        const std::uint64_t goal = total * t / threads;
        int z = slabs[t - 1];
        while (z < sizeZ && work[z] < goal)
            ++z;
        slabs[t] = z;
    }
    if (threads > 1 && !m_pool)
        m_pool = std::make_unique<CWorkerPool>();
    if (threads > 1)
        m_pool->Run(threads,
                    [&](unsigned t) { workers[t].StepPlanes(rows, slabs[t], slabs[t + 1]); });
    else
        workers[0].StepPlanes(rows, 0, sizeZ);

    if (m_birthCap > 0)
        RefuseBirthsOverLimit();
    else
    {
        std::uint64_t stable = 0, population = 0;
        for (const CDenseWorker& worker : workers)
        {
            stable += worker.Stable();
            population += worker.Population();
        }
        m_stable = static_cast<std::uint32_t>(stable);
        m_births = static_cast<std::uint32_t>(population - stable);
        m_deaths = static_cast<std::uint32_t>(m_population - stable);
        m_population = population;
    }
    std::swap(m_cells, m_next);
}
