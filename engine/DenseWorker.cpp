// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DenseWorker.h"

#include <algorithm>
#include <bit>

namespace
{
// A lone word is stepped on its own when at least this many of its source rows are empty:
// it then reads only the rows that hold cells. Otherwise it joins the batch.
constexpr int kLoneWordEmptyRows = 3;
} // namespace

CDenseWorker::CDenseWorker(const CStepProgram& program, const CCellGrid& cells, CCellGrid& next)
    : m_program(program), m_cells(cells), m_next(next), m_from(cells.Words()), m_to(next.Words()),
      m_sizeY(cells.SizeY()), m_sizeZ(cells.SizeZ()), m_rowWords(cells.RowWords()),
      m_allWords((1u << cells.RowWords()) - 1),
      m_cellWords(cells.LastWordMask() ? m_allWords : m_allWords >> 1),
      m_lastMask(cells.LastWordMask()), m_scratch(program.ScratchWords())
{
    const CStepProgram::CReach& reach = program.Reach();
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            if (reach.rows[dy + 1][dz + 1])
                m_pairs[m_pairCount++] = {dy,
                                          dz,
                                          reach.up[dy + 1][dz + 1],
                                          reach.down[dy + 1][dz + 1],
                                          -static_cast<std::ptrdiff_t>(dz) * m_sizeY - dy,
                                          1u << CStepProgram::Pair(dy, dz)};
}

void CDenseWorker::StepPlanes(const std::vector<std::uint64_t>& rows, int zBegin, int zEnd)
{
    const int planeWords = m_cells.PlaneRowWords();
    for (int z = zBegin; z < zEnd; ++z)
    {
        const std::uint64_t* need = &rows[static_cast<std::size_t>(z) * planeWords];
        // The scratch still holds the generation before last. Its rows that nothing steps now
        // are cleared here, the others as they are stepped.
        const std::uint64_t* old = m_next.PlaneRows(z);
        for (int i = 0; i < planeWords; ++i)
            for (std::uint64_t bits = old[i] & ~need[i]; bits; bits &= bits - 1)
                ClearRow(i * 64 + std::countr_zero(bits), z, 0);
        for (int i = 0; i < planeWords; ++i)
            for (std::uint64_t bits = need[i]; bits; bits &= bits - 1)
                StepRow(i * 64 + std::countr_zero(bits), z);
    }
    if (m_batchLength)
        Flush();
}

void CDenseWorker::ClearRow(int y, int z, unsigned keep)
{
    std::uint16_t& mask = m_next.RowMask(y, z);
    std::uint64_t* to = m_to + m_cells.RowIndex(y, z);
    for (unsigned words = mask & ~keep; words; words &= words - 1)
        to[std::countr_zero(words)] = 0;
    mask = 0;
    m_next.PlaneRows(z)[y >> 6] &= ~(std::uint64_t{1} << (y & 63));
}

void CDenseWorker::StepRow(int y, int z)
{
    unsigned empty;
    unsigned words = WordsToStep(y, z, empty);
    // Every word stepped is written, so only the others need clearing.
    if (m_next.RowMask(y, z))
        ClearRow(y, z, words);
    const std::size_t row = m_cells.RowIndex(y, z);
    while (words)
    {
        const int first = std::countr_zero(words);
        const int length = std::countr_one(words >> first);
        Add(row + first, length, first, y, z, empty);
        words &= ~(((1u << length) - 1) << first);
    }
}

unsigned CDenseWorker::WordsToStep(int y, int z, unsigned& empty) const
{
    const std::uint16_t* masks = m_cells.RowMasks() + static_cast<std::ptrdiff_t>(z) * m_sizeY + y;
    // Away from the faces of the box every source row lies inside it.
    const bool inside = y > 0 && y + 1 < m_sizeY && z > 0 && z + 1 < m_sizeZ;
    unsigned words = *masks;
    empty = words ? 0 : 1u << CStepProgram::kOwnRow;
    unsigned sources[9];
    for (int p = 0; p < m_pairCount; ++p)
    {
        const CPair& pair = m_pairs[p];
        const int sy = y - pair.dy, sz = z - pair.dz;
        sources[p] = inside || (sy >= 0 && sy < m_sizeY && sz >= 0 && sz < m_sizeZ)
                         ? masks[pair.maskOffset]
                         : 0;
        empty |= sources[p] ? 0 : pair.emptyBit;
        words |= sources[p];
    }
    // A row whose sources all hold cells and which reaches most of its words is stepped whole:
    // whole rows lie end to end in the grid, and long runs step fastest.
    if (!empty && 2 * std::popcount(words) >= m_rowWords)
        return m_allWords;
    // A shift along x crosses into the next word only from an edge bit. A last word holding
    // only the spare bit is never stepped alone.
    words &= m_cellWords;
    for (int p = 0; p < m_pairCount && words != m_cellWords; ++p)
    {
        const unsigned source = sources[p];
        const bool up = m_pairs[p].up, down = m_pairs[p].down;
        unsigned across =
            ((up ? source << 1 : 0) | (down ? source >> 1 : 0)) & ~words & m_cellWords;
        const std::uint64_t* from = m_from + m_cells.RowIndex(y - m_pairs[p].dy, z - m_pairs[p].dz);
        for (; across; across &= across - 1)
        {
            const int w = std::countr_zero(across);
            if ((up && w > 0 && (source >> (w - 1) & 1) && from[w - 1] >> 63) ||
                (down && (source >> (w + 1) & 1) && (from[w + 1] & 1)))
                words |= 1u << w;
        }
    }
    return words;
}

void CDenseWorker::Add(std::size_t index, int length, int w, int y, int z, unsigned empty)
{
    if (length == 1 && std::popcount(empty) >= kLoneWordEmptyRows)
    {
        Store(index, m_program.RunWord(m_from + index, empty), w, y, z);
        return;
    }
    while (length > 0)
    {
        const int take = std::min(length, CStepProgram::kBatch - m_batchLength);
        CStepProgram::CSegment* last = m_segmentCount ? &m_segments[m_segmentCount - 1] : nullptr;
        if (last && last->index + last->length == index && !last->empty && !empty)
            last->length += take;
        else
            m_segments[m_segmentCount++] = {index, take, w, y, z, empty};
        m_batchLength += take;
        index += take;
        length -= take;
        w += take;
        y += w / m_rowWords;
        w %= m_rowWords;
        if (m_batchLength == CStepProgram::kBatch)
            Flush();
    }
}

void CDenseWorker::Flush()
{
    m_program.Run(m_from, m_segments, m_segmentCount, m_batchLength, m_scratch.data(), m_out);
    const std::uint64_t* out = m_out;
    for (int s = 0; s < m_segmentCount; ++s)
    {
        const CStepProgram::CSegment& segment = m_segments[s];
        std::uint64_t* to = m_to + segment.index;
        // Every word is written, dead or not, and the row's mask is marked once: no branch per
        // word.
        int w = segment.w, y = segment.y;
        unsigned mask = 0;
        for (int i = 0; i < segment.length; ++i)
        {
            const std::uint64_t word = w == m_rowWords - 1 ? out[i] & m_lastMask : out[i];
            to[i] = word;
            mask |= static_cast<unsigned>(word != 0) << w;
            if (++w == m_rowWords)
            {
                MarkWords(y++, segment.z, mask);
                mask = 0;
                w = 0;
            }
        }
        MarkWords(y, segment.z, mask);
        const std::uint64_t* from = m_from + segment.index;
        std::uint64_t stable = 0, population = 0;
        for (int i = 0; i < segment.length; ++i)
        {
            stable += std::popcount(from[i] & to[i]);
            population += std::popcount(to[i]);
        }
        m_stable += stable;
        m_population += population;
        out += segment.length;
    }
    m_segmentCount = m_batchLength = 0;
}

void CDenseWorker::MarkWords(int y, int z, unsigned words)
{
    if (!words)
        return;
    std::uint16_t& mask = m_next.RowMask(y, z);
    if (!mask)
        m_next.PlaneRows(z)[y >> 6] |= std::uint64_t{1} << (y & 63);
    mask = static_cast<std::uint16_t>(mask | words);
}

void CDenseWorker::Store(std::size_t index, std::uint64_t word, int w, int y, int z)
{
    if (w == m_rowWords - 1)
        word &= m_lastMask;
    m_to[index] = word;
    if (!word)
        return;
    m_stable += std::popcount(m_from[index] & word);
    m_population += std::popcount(word);
    m_next.MarkWord(y, z, w);
}
