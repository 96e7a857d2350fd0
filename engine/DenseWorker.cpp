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
      m_allWords((1u << cells.RowWords()) - 1), m_lastMask(cells.LastWordMask()),
      m_scratch(program.ScratchWords())
{
    const CStepProgram::CReach& reach = program.Reach();
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            if (reach.rows[dy + 1][dz + 1])
                m_pairs[m_pairCount++] = {dy, dz, reach.up[dy + 1][dz + 1],
                                          reach.down[dy + 1][dz + 1]};
}

void CDenseWorker::StepPlanes(const std::vector<std::uint64_t>& rows, int zBegin, int zEnd)
{
    const int planeWords = m_cells.PlaneRowWords();
    for (int z = zBegin; z < zEnd; ++z)
    {
        m_next.ClearPlane(z);
        const std::uint64_t* need = &rows[static_cast<std::size_t>(z) * planeWords];
        for (int i = 0; i < planeWords; ++i)
            for (std::uint64_t bits = need[i]; bits; bits &= bits - 1)
                StepRow(i * 64 + std::countr_zero(bits), z);
    }
    if (m_batchLength)
        Flush();
}

void CDenseWorker::StepRow(int y, int z)
{
    unsigned empty;
    unsigned words = WordsToStep(y, z, empty);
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
    unsigned words = m_cells.RowMask(y, z);
    empty = words ? 0 : 1u << CStepProgram::kOwnRow;
    unsigned sources[9];
    for (int p = 0; p < m_pairCount; ++p)
    {
        const int sy = y - m_pairs[p].dy, sz = z - m_pairs[p].dz;
        sources[p] =
            sy < 0 || sy >= m_sizeY || sz < 0 || sz >= m_sizeZ ? 0 : m_cells.RowMask(sy, sz);
        if (!sources[p])
            empty |= 1u << CStepProgram::Pair(m_pairs[p].dy, m_pairs[p].dz);
        words |= sources[p];
    }
    // A row whose sources all hold cells and which reaches most of its words is stepped whole:
    // whole rows lie end to end in the grid, and long runs step fastest.
    if (!empty && 2 * std::popcount(words) >= m_rowWords)
        return m_allWords;
    // A shift along x crosses into the next word only from an edge bit.
    for (int p = 0; p < m_pairCount && words != m_allWords; ++p)
    {
        const unsigned source = sources[p];
        const bool up = m_pairs[p].up, down = m_pairs[p].down;
        unsigned across = ((up ? source << 1 : 0) | (down ? source >> 1 : 0)) & ~words & m_allWords;
        const std::uint64_t* from = m_from + m_cells.RowIndex(y - m_pairs[p].dy, z - m_pairs[p].dz);
        for (; across; across &= across - 1)
        {
            const int w = std::countr_zero(across);
            if ((up && w > 0 && (source >> (w - 1) & 1) && from[w - 1] >> 63) ||
                (down && (source >> (w + 1) & 1) && (from[w + 1] & 1)))
                words |= 1u << w;
        }
    }
    return words & m_allWords;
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
    int position = 0;
    for (int s = 0; s < m_segmentCount; ++s)
    {
        const CStepProgram::CSegment& segment = m_segments[s];
        int w = segment.w, y = segment.y;
        for (int i = 0; i < segment.length; ++i)
        {
            Store(segment.index + i, m_out[position++], w, y, segment.z);
            if (++w == m_rowWords)
            {
                w = 0;
                ++y;
            }
        }
    }
    m_segmentCount = m_batchLength = 0;
}

void CDenseWorker::Store(std::size_t index, std::uint64_t word, int w, int y, int z)
{
    if (w == m_rowWords - 1)
        word &= m_lastMask;
    // The plane was cleared before, so a dead word costs no write.
    if (!word)
        return;
    m_to[index] = word;
    m_stable += std::popcount(m_from[index] & word);
    m_population += std::popcount(word);
    m_next.MarkWord(y, z, w);
}
