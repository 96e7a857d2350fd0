// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One generation's rule set compiled for bit-parallel evaluation: 64 cells of a row per word.
// For every source row the mask reads, its shifted copies are read and summed at once, the
// sums are added by a tree of full and half adders into the bits of the neighbour count, and the
// birth and death tables become one boolean function of the cell's state and those bits,
// evaluated as a chain of multiplexers. A batch is up to kBatch words gathered from
// contiguous segments of the grid.
class CStepProgram
{
public:
    // Measured: 256 words step a full 1000^3 box a quarter faster than 64, and small boxes
    // gain too, fewer batches costing less bookkeeping; the slots of a batch (up to about
    // 80 KB) stay in the second-level cache.
    static constexpr int kBatch = 256;

    // A run of consecutive words of the grid; (w, y, z) locate its first word. Bit
    // Pair(dy, dz) of `empty` is set when the source row (y - dy, z - dz) holds no cell, bit
    // kOwnRow when the row itself holds none: those rows are not read. A segment that spans
    // rows has no empty bits.
    struct CSegment
    {
        std::size_t index;
        int length;
        int w, y, z;
        unsigned empty;
    };
    static constexpr int Pair(int dy, int dz) { return 3 * (dy + 1) + dz + 1; }
    static constexpr int kOwnRow = 9;

    // Which neighbouring rows (dy, dz) feed a row, and whether cells reach into the next
    // word up (dx = +1) or down (dx = -1) along x. Indexed [dy + 1][dz + 1].
    struct CReach
    {
        bool rows[3][3] = {};
        bool up[3][3] = {};
        bool down[3][3] = {};
    };

    CStepProgram(const std::uint8_t* mask, const std::uint8_t* birth, const std::uint8_t* death,
                 std::ptrdiff_t rowStride, std::ptrdiff_t planeStride);

    const CReach& Reach() const { return m_reach; }
    std::size_t ScratchWords() const { return static_cast<std::size_t>(m_slots) * kBatch; }

    // Writes the next state of the batch's `length` words to out, without clipping the bits
    // past the end of a row.
    void Run(const std::uint64_t* cells, const CSegment* segments, int count, int length,
             std::uint64_t* scratch, std::uint64_t* out) const;
    // The next state of the lone word at `cell`, reading only the source rows not marked in
    // `empty`: in a sparse box that is most of the work, and most source rows are empty.
    std::uint64_t RunWord(const std::uint64_t* cell, unsigned empty) const;

private:
    struct CInput
    {
        std::ptrdiff_t offset;
        int dx;
        int pair;
    };
    // A source row the mask reads, with the shifts it reads it by (bit dx + 1 for dx) and the
    // slots of the sum of those copies.
    struct CSourceRow
    {
        std::ptrdiff_t offset;
        int pair;
        unsigned shifts;
        int sum, carry;
    };
    struct CAdd
    {
        bool full;
        int a, b, c;
    };
    struct CMux
    {
        int select, high, low, out;
    };

    struct CBuilt
    {
        std::uint64_t table;
        int vars, slot;
    };

    int BuildRule(std::uint64_t table, int vars);

    CReach m_reach;
    std::vector<CInput> m_inputs;
    std::vector<CInput> m_inputsByPair[9];
    std::vector<CSourceRow> m_rows;
    unsigned m_pairs = 0; // bit Pair(dy, dz) set when the mask uses that source row
    std::vector<CAdd> m_adds;
    std::vector<CMux> m_muxes;
    std::vector<CBuilt> m_built;
    int m_countBits[6] = {};
    int m_bitCount = 0;
    int m_result = 0;
    int m_slots = 0;
};
