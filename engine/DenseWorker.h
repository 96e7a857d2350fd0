// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CellGrid.h"
#include "StepProgram.h"

// One thread's share of the dense step: computes whole planes of the next generation into the
// scratch grid, word by word over the words a live cell can reach, gathering runs of words into
// batches for the step program. Its counters stay its own until the slab is done, and each
// worker sits on cache lines of its own, so that threads never write to a shared line.
class alignas(64) CDenseWorker
{
public:
    // Allocates everything the worker needs, so that a thread running it allocates nothing.
    CDenseWorker(const CStepProgram& program, const CCellGrid& cells, CCellGrid& next);

    // Steps planes [zBegin, zEnd); `rows` holds, per plane, the rows to step.
    void StepPlanes(const std::vector<std::uint64_t>& rows, int zBegin, int zEnd);

    // Cells alive after the step, and those of them alive before too.
    std::uint64_t Population() const { return m_population; }
    std::uint64_t Stable() const { return m_stable; }

private:
    // The source rows the mask reads, relative to the row stepped.
    struct CPair
    {
        int dy, dz;
        bool up, down;
        std::ptrdiff_t maskOffset; // of the source row's mask from the stepped row's
        unsigned emptyBit;         // CStepProgram::CSegment's bit for the source row
    };

    void StepRow(int y, int z);
    // Kills the cells of row (y, z) of the scratch outside the words `keep`, and unmarks it.
    void ClearRow(int y, int z, unsigned keep);
    // The words of row (y, z) that a live cell reaches; sets `empty` to the source rows that
    // hold no cell (CStepProgram::CSegment's bits).
    unsigned WordsToStep(int y, int z, unsigned& empty) const;
    void Add(std::size_t index, int length, int w, int y, int z, unsigned empty);
    void Flush();
    void Store(std::size_t index, std::uint64_t word, int w, int y, int z);
    // Records that the given words of row (y, z) of the next generation hold cells.
    void MarkWords(int y, int z, unsigned words);

    const CStepProgram& m_program;
    const CCellGrid& m_cells;
    CCellGrid& m_next;
    const std::uint64_t* m_from;
    std::uint64_t* m_to;
    int m_sizeY, m_sizeZ, m_rowWords;
    unsigned m_allWords;
    unsigned m_cellWords; // the words of a row holding cells: all but a spare-only last word
    std::uint64_t m_lastMask;
    CPair m_pairs[9];
    int m_pairCount = 0;

    std::vector<std::uint64_t> m_scratch;
    std::uint64_t m_out[CStepProgram::kBatch];
    CStepProgram::CSegment m_segments[CStepProgram::kBatch];
    int m_segmentCount = 0, m_batchLength = 0;

    std::uint64_t m_population = 0, m_stable = 0;
};
