// The step for a box with many live cells: 64 cells at a time over the rows that live cells
// reach, the planes split into slabs across threads.
#include <algorithm>
#include <bit>
#include <thread>

#include "Slide.h"
#include "StepProgram.h"

namespace
{
// Below this many rows to step a step runs on the calling thread alone: starting a thread
// costs about as much as stepping a few thousand rows.
constexpr std::uint64_t kRowsPerThread = 4096;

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

// Computes planes [zBegin, zEnd) of the next generation into m_next, word by word over the
// words that a live cell can reach.
void CSlide::StepPlanes(const CStepProgram& program, const std::vector<std::uint64_t>& rows,
                        int zBegin, int zEnd, CTally& tally)
{
    const int sizeY = m_cells.SizeY(), sizeZ = m_cells.SizeZ();
    const int rowWords = m_cells.RowWords(), planeWords = m_cells.PlaneRowWords();
    const unsigned allWords = (1u << rowWords) - 1;
    const std::uint64_t lastMask = m_cells.LastWordMask();
    const CStepProgram::CReach& reach = program.Reach();
    const std::uint64_t* cells = m_cells.Words();
    std::uint64_t* next = m_next.Words();

    std::vector<std::uint64_t> scratch(program.ScratchWords());
    std::uint64_t out[CStepProgram::kBatch];
    CStepProgram::CSegment segments[CStepProgram::kBatch];
    int segmentCount = 0, batchLength = 0;

    auto store = [&](std::size_t j, std::uint64_t word, int w, int y, int z)
    {
        if (w == rowWords - 1)
            word &= lastMask;
        // The plane was cleared before, so a dead word costs no write.
        if (!word)
            return;
        next[j] = word;
        tally.stable += std::popcount(cells[j] & word);
        tally.population += std::popcount(word);
        m_next.MarkWord(y, z, w);
    };
    auto flush = [&]
    {
        program.Run(cells, segments, segmentCount, batchLength, scratch.data(), out);
        int position = 0;
        for (int s = 0; s < segmentCount; ++s)
        {
            const CStepProgram::CSegment& segment = segments[s];
            int w = segment.w, y = segment.y;
            for (int i = 0; i < segment.length; ++i)
            {
                store(segment.index + i, out[position++], w, y, segment.z);
                if (++w == rowWords)
                {
                    w = 0;
                    ++y;
                }
            }
        }
        segmentCount = batchLength = 0;
    };
    auto add = [&](std::size_t index, int length, int w, int y, int z, unsigned empty)
    {
        if (length == 1)
        {
            store(index, program.RunWord(cells + index, empty), w, y, z);
            return;
        }
        while (length > 0)
        {
            const int take = std::min(length, CStepProgram::kBatch - batchLength);
            CStepProgram::CSegment* last = segmentCount ? &segments[segmentCount - 1] : nullptr;
            if (last && last->index + last->length == index && !last->empty && !empty)
                last->length += take;
            else
                segments[segmentCount++] = {index, take, w, y, z, empty};
            batchLength += take;
            index += take;
            length -= take;
            w += take;
            y += w / rowWords;
            w %= rowWords;
            if (batchLength == CStepProgram::kBatch)
                flush();
        }
    };

    // The source rows the mask reads, relative to the row stepped.
    struct CPair
    {
        int dy, dz;
        bool up, down;
    };
    CPair pairs[9];
    int pairCount = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            if (reach.rows[dy + 1][dz + 1])
                pairs[pairCount++] = {dy, dz, reach.up[dy + 1][dz + 1], reach.down[dy + 1][dz + 1]};

    for (int z = zBegin; z < zEnd; ++z)
    {
        m_next.ClearPlane(z);
        const std::uint64_t* need = &rows[static_cast<std::size_t>(z) * planeWords];
        for (int i = 0; i < planeWords; ++i)
            for (std::uint64_t bits = need[i]; bits; bits &= bits - 1)
            {
                const int y = i * 64 + std::countr_zero(bits);
                // The words of this row that a live cell reaches, and the source rows that
                // hold none.
                unsigned words = m_cells.RowMask(y, z);
                unsigned empty = words ? 0 : 1u << CStepProgram::kOwnRow;
                unsigned sources[9];
                for (int p = 0; p < pairCount; ++p)
                {
                    const int sy = y - pairs[p].dy, sz = z - pairs[p].dz;
                    sources[p] = sy < 0 || sy >= sizeY || sz < 0 || sz >= sizeZ
                                     ? 0
                                     : m_cells.RowMask(sy, sz);
                    if (!sources[p])
                        empty |= 1u << CStepProgram::Pair(pairs[p].dy, pairs[p].dz);
                    words |= sources[p];
                }
                // A shift along x crosses into the next word only from an edge bit.
                for (int p = 0; p < pairCount && words != allWords; ++p)
                {
                    const unsigned source = sources[p];
                    const bool up = pairs[p].up, down = pairs[p].down;
                    unsigned across =
                        ((up ? source << 1 : 0) | (down ? source >> 1 : 0)) & ~words & allWords;
                    const std::uint64_t* from =
                        cells + m_cells.RowIndex(y - pairs[p].dy, z - pairs[p].dz);
                    for (; across; across &= across - 1)
                    {
                        const int w = std::countr_zero(across);
                        if ((up && w > 0 && (source >> (w - 1) & 1) && from[w - 1] >> 63) ||
                            (down && (source >> (w + 1) & 1) && (from[w + 1] & 1)))
                            words |= 1u << w;
                    }
                }
                words &= allWords;
                const std::size_t row = m_cells.RowIndex(y, z);
                while (words)
                {
                    const int first = std::countr_zero(words);
                    const int length = std::countr_one(words >> first);
                    add(row + first, length, first, y, z, empty);
                    words &= ~(((1u << length) - 1) << first);
                }
            }
    }
    if (batchLength)
        flush();
}

// Refuses, in ascending key order, the births that find the population above Limit2, each
// tested against the population as changed by every earlier birth and death of the step.
void CSlide::RefuseBirthsOverLimit()
{
    const std::int64_t limit = m_limit2;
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

// Steps every row that a live cell reaches, the planes split into slabs of about equal work,
// one per thread.
void CSlide::StepDense()
{
    const CStepProgram program(m_mask, m_birth, m_death, m_cells.RowWords(), m_cells.PlaneStride());
    std::vector<std::uint64_t> rows;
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
    const unsigned threads = static_cast<unsigned>(
        std::clamp<std::uint64_t>(total / kRowsPerThread, 1, std::min<unsigned>(m_threads, sizeZ)));
    std::vector<CTally> tallies(threads);
    if (threads == 1)
        StepPlanes(program, rows, 0, sizeZ, tallies[0]);
    else
    {
        std::vector<std::jthread> workers;
        int zBegin = 0;
        for (unsigned t = 0; t < threads; ++t)
        {
            const std::uint64_t goal = total * (t + 1) / threads;
            int zEnd = t + 1 == threads ? sizeZ : zBegin;
            while (zEnd < sizeZ && work[zEnd] < goal)
                ++zEnd;
            workers.emplace_back([&, zBegin, zEnd, t]
                                 { StepPlanes(program, rows, zBegin, zEnd, tallies[t]); });
            zBegin = zEnd;
        }
    }

    if (m_limit2 > 0)
        RefuseBirthsOverLimit();
    else
    {
        CTally sum;
        for (const CTally& tally : tallies)
        {
            sum.stable += tally.stable;
            sum.population += tally.population;
        }
        m_stable = static_cast<std::uint32_t>(sum.stable);
        m_births = static_cast<std::uint32_t>(sum.population - sum.stable);
        m_deaths = static_cast<std::uint32_t>(m_population - sum.stable);
        m_population = sum.population;
    }
    std::swap(m_cells, m_next);
}
