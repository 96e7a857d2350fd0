#include "engine/Slide.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/StepProgram.h"

namespace
{
constexpr int kMaxSize = 1000;
// Below this many rows to step a step runs on the calling thread alone: starting a thread
// costs about as much as stepping a few thousand rows.
constexpr std::uint64_t kRowsPerThread = 4096;
// How many counted cells of the sparse step cost as much as one row of the dense step.
constexpr std::uint64_t kRowCostPerCountedCell = 25;
// The sparse step's lists stay small: at most this many counted cells (4 bytes each, twice).
constexpr std::uint64_t kMaxCountedCells = std::uint64_t{1} << 22;

unsigned HardwareThreads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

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

CSlide::CSlide(int x, int y, int z)
    : m_limit1(0), m_limit2(0), m_births(0), m_deaths(0), m_stable(0), m_threads(HardwareThreads())
{
    std::memset(m_mask, 0, sizeof m_mask);
    std::memset(m_birth, 0, sizeof m_birth);
    std::memset(m_death, 0, sizeof m_death);
    SetDimensions(x, y, z);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

CSlide::~CSlide() = default;

bool CSlide::Inside(int x, int y, int z) const
{
    return x >= 0 && x < m_cells.SizeX() && y >= 0 && y < m_cells.SizeY() && z >= 0 &&
           z < m_cells.SizeZ();
}

void CSlide::SetDimensions(int x, int y, int z)
{
    x = std::max(std::min(x, kMaxSize), 10);
    y = std::max(std::min(y, kMaxSize), 10);
    z = std::max(std::min(z, kMaxSize), 1);
    if (x != m_cells.SizeX() || y != m_cells.SizeY() || z != m_cells.SizeZ())
        Relayout(x, y, z);

    // Markers every 5 cells along the 12 edges; positions past an edge's end are dropped.
    const int m = std::max({x, y, z});
    const int x1 = x - 1, y1 = y - 1, z1 = z - 1;
    for (int p = 0; p < m; p += 5)
    {
        AddCell(p, 0, 0, true);
        AddCell(p, y1, 0, true);
        AddCell(p, 0, z1, true);
        AddCell(p, y1, z1, true);
        AddCell(0, p, 0, true);
        AddCell(x1, p, 0, true);
        AddCell(0, p, z1, true);
        AddCell(x1, p, z1, true);
        AddCell(0, 0, p, true);
        AddCell(x1, 0, p, true);
        AddCell(0, y1, p, true);
        AddCell(x1, y1, p, true);
    }
}

// Moves the cells that fit into a box of the new size; the others die.
void CSlide::Relayout(int x, int y, int z)
{
    m_next = CCellGrid(); // free the scratch first to keep the peak low
    CCellGrid fresh;
    fresh.Resize(x, y, z);
    const int lastWord = fresh.RowWords() - 1;
    std::uint64_t kept = 0;
    for (int cz = 0; cz < std::min(z, m_cells.SizeZ()); ++cz)
    {
        const std::uint64_t* rows = m_cells.PlaneRows(cz);
        for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
            for (std::uint64_t bits = rows[i]; bits; bits &= bits - 1)
            {
                const int cy = i * 64 + std::countr_zero(bits);
                if (cy >= y)
                    break;
                const std::uint64_t* from = m_cells.Words() + m_cells.RowIndex(cy, cz);
                std::uint64_t* to = fresh.Words() + fresh.RowIndex(cy, cz);
                for (unsigned mask = m_cells.RowMask(cy, cz); mask; mask &= mask - 1)
                {
                    const int w = std::countr_zero(mask);
                    if (w > lastWord)
                        break;
                    const std::uint64_t word =
                        w == lastWord ? from[w] & fresh.LastWordMask() : from[w];
                    if (!word)
                        continue;
                    to[w] = word;
                    fresh.MarkWord(cy, cz, w);
                    kept += std::popcount(word);
                }
            }
    }
    m_deaths += static_cast<std::uint32_t>(m_population - kept);
    m_population = kept;
    m_cells = std::move(fresh);
    m_next.Resize(x, y, z);
    StopCursor();
}

void CSlide::GetDimensions(int& x, int& y, int& z) const
{
    x = m_cells.SizeX();
    y = m_cells.SizeY();
    z = m_cells.SizeZ();
}

void CSlide::AddCell(int x, int y, int z, bool forced)
{
    if (!forced && m_limit2 > 0 && static_cast<std::int64_t>(m_population) > m_limit2)
        return;
    if (!Inside(x, y, z))
        return;
    if (m_cells.Set(x, y, z))
        ++m_population;
    ++m_births;
}

void CSlide::RemoveCell(int x, int y, int z)
{
    if (!Inside(x, y, z))
        return;
    if (m_cells.Clear(x, y, z))
        --m_population;
    ++m_deaths;
}

bool CSlide::IsAlive(int x, int y, int z) const
{
    return Inside(x, y, z) && m_cells.Test(x, y, z);
}

void CSlide::EraseAll()
{
    m_cells.ClearAll();
    m_population = 0;
    m_births = m_deaths = m_stable = 0;
    StopCursor();
}

void CSlide::RandomCluster(bool centred)
{
    const int sx = m_cells.SizeX(), sy = m_cells.SizeY(), sz = m_cells.SizeZ();
    int cx = sx / 2 + 1, cy = sy / 2 + 1, cz = sz / 2 + 1;
    if (!centred)
    {
        const int gx = sx / 3 + 1, gy = sy / 3 + 1, gz = sz / 3 + 1;
        cx += std::rand() % gx - gx / 2;
        cy += std::rand() % gy - gy / 2;
        cz += std::rand() % gz - gz / 2;
    }
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j)
            for (int k = -8; k <= 8; ++k)
            {
                int g = std::abs(i) + std::abs(j) + std::abs(k) + 2;
                if (sz > 2)
                    g *= 2;
                if (std::rand() % g == 1 && !IsAlive(cx + i, cy + j, cz + k))
                    AddCell(cx + i, cy + j, cz + k, true);
            }
}

void CSlide::FillBlock()
{
    const int hx = m_cells.SizeX() / 2, hy = m_cells.SizeY() / 2, hz = m_cells.SizeZ() / 2;
    for (int x = hx - 5; x <= hx + 4; ++x)
        for (int y = hy - 5; y <= hy + 4; ++y)
            for (int z = hz - 5; z <= hz + 4; ++z)
                if (!IsAlive(x, y, z))
                    AddCell(x, y, z, true);
}

// Moves the scan to the first non-zero word at or after word w of row (y, z).
void CSlide::SeekWord(int z, int y, int w)
{
    const int sizeY = m_cells.SizeY();
    auto nextRow = [this, sizeY](int plane, int from)
    {
        const std::uint64_t* rows = m_cells.PlaneRows(plane);
        for (int i = from >> 6; i < m_cells.PlaneRowWords(); ++i)
        {
            std::uint64_t bits = rows[i];
            if (i == from >> 6)
                bits &= ~std::uint64_t{0} << (from & 63);
            if (bits)
                return i * 64 + std::countr_zero(bits);
        }
        return sizeY;
    };
    for (; z < m_cells.SizeZ(); ++z, y = 0, w = 0)
        for (y = nextRow(z, y); y < sizeY; y = nextRow(z, y + 1), w = 0)
        {
            const unsigned mask = m_cells.RowMask(y, z) & (~0u << w);
            if (mask)
            {
                m_scanW = std::countr_zero(mask);
                m_scanY = y;
                m_scanZ = z;
                m_scanWords = mask & (mask - 1);
                const int bit = y & 63;
                m_scanRows = bit == 63 ? 0 : m_cells.PlaneRows(z)[y >> 6] >> (bit + 1) << (bit + 1);
                m_scanAtEnd = false;
                return;
            }
        }
    m_scanAtEnd = true;
}

// Moves the scan to the next non-zero word: the next of the row, or the first of the next
// row among the same 64, without a search.
void CSlide::AdvanceScan()
{
    if (m_scanWords)
    {
        m_scanW = std::countr_zero(m_scanWords);
        m_scanWords &= m_scanWords - 1;
        return;
    }
    if (!m_scanRows)
    {
        SeekWord(m_scanZ, (m_scanY | 63) + 1, 0);
        return;
    }
    m_scanY = (m_scanY & ~63) + std::countr_zero(m_scanRows);
    m_scanRows &= m_scanRows - 1;
    const unsigned mask = m_cells.RowMask(m_scanY, m_scanZ);
    if (!mask) // the cells changed under the cursor
    {
        SeekWord(m_scanZ, m_scanY + 1, 0);
        return;
    }
    m_scanW = std::countr_zero(mask);
    m_scanWords = mask & (mask - 1);
}

// Queues the next words of the walk. Their positions come from the occupancy indexes alone,
// so the words themselves are then read together, their memory latencies overlapping. The
// scan runs on local copies of its state, which the compiler can keep in registers.
void CSlide::FillAhead()
{
    std::size_t indexes[kAhead];
    int count = 0;
    int w = m_scanW, y = m_scanY, z = m_scanZ;
    unsigned words = m_scanWords;
    std::uint64_t rows = m_scanRows;
    auto save = [&]
    {
        m_scanW = w;
        m_scanY = y;
        m_scanZ = z;
        m_scanWords = words;
        m_scanRows = rows;
    };
    auto load = [&]
    {
        w = m_scanW;
        y = m_scanY;
        z = m_scanZ;
        words = m_scanWords;
        rows = m_scanRows;
    };
    std::size_t row = m_cells.RowIndex(y, z);
    while (count < kAhead && !m_scanAtEnd)
    {
        indexes[count] = row + w;
        m_ahead[count++].base = (z << 20) | (y << 10) | (w << 6);
        if (words)
        {
            w = std::countr_zero(words);
            words &= words - 1;
            continue;
        }
        const unsigned mask = rows ? m_cells.RowMask((y & ~63) + std::countr_zero(rows), z) : 0;
        if (mask)
        {
            y = (y & ~63) + std::countr_zero(rows);
            rows &= rows - 1;
            w = std::countr_zero(mask);
            words = mask & (mask - 1);
        }
        else
        {
            // Past the 64 rows, or the cells changed under the cursor: search.
            save();
            AdvanceScan();
            load();
        }
        row = m_cells.RowIndex(y, z);
    }
    save();
    m_aheadBegin = 0;
    m_aheadEnd = count;
    const std::uint64_t* cells = m_cells.Words();
    for (int i = 0; i < count; ++i)
        m_ahead[i].bits = cells[indexes[i]];
}

void CSlide::StopCursor()
{
    m_aheadBegin = m_aheadEnd = 0;
    m_scanAtEnd = true;
}

void CSlide::ResetCursor()
{
    m_aheadBegin = m_aheadEnd = 0;
    SeekWord(0, 0, 0);
}

bool CSlide::NextCell(int& x, int& y, int& z)
{
    CellKey key;
    if (NextCells(&key, 1) == 0)
        return false;
    x = key & 0x3FF;
    y = (key >> 10) & 0x3FF;
    z = (key >> 20) & 0x3FF;
    return true;
}

std::size_t CSlide::NextCells(CellKey* keys, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity)
    {
        if (m_aheadBegin == m_aheadEnd)
        {
            if (m_scanAtEnd)
                break;
            FillAhead();
            continue;
        }
        CAhead& word = m_ahead[m_aheadBegin];
        if (word.bits == ~std::uint64_t{0} && capacity - n >= 64)
        {
            for (int i = 0; i < 64; ++i)
                keys[n + i] = word.base + i;
            n += 64;
            word.bits = 0;
        }
        for (; word.bits && n < capacity; word.bits &= word.bits - 1)
            keys[n++] = word.base + std::countr_zero(word.bits);
        if (!word.bits)
            ++m_aheadBegin;
    }
    return n;
}

std::uint32_t CSlide::GetCellCount() const
{
    return static_cast<std::uint32_t>(m_population);
}

void CSlide::Preset2D(int n)
{
    SetDimensions(n, n, 1);
    for (int c = 0; c < 26; ++c)
    {
        m_birth[c] = 0;
        m_death[c] = 1;
    }
    for (int i = 0; i < 27; ++i)
        m_mask[i] = (i % 3 == 1) ? 1 : 0; // dz = 0
    m_mask[13] = 0;
    m_birth[3] = 1;
    m_death[2] = 0;
    m_death[3] = 0;
}

void CSlide::Preset3D(int n)
{
    SetDimensions(n, n, n);
    for (int c = 0; c < 26; ++c)
    {
        m_birth[c] = 0;
        m_death[c] = 1;
    }
    for (int i = 0; i < 27; ++i)
    {
        const int dx = i / 9 - 1, dy = i / 3 % 3 - 1, dz = i % 3 - 1;
        m_mask[i] = (dx == 0 || dy == 0 || dz == 0) ? 1 : 0;
    }
    m_mask[13] = 0;
    m_birth[4] = 1;
    m_death[3] = 0;
    m_death[4] = 0;
}

void CSlide::CopyFrom(const CSlide& source)
{
    if (this == &source)
        return;
    std::memcpy(m_mask, source.m_mask, sizeof m_mask);
    std::memcpy(m_birth, source.m_birth, sizeof m_birth);
    std::memcpy(m_death, source.m_death, sizeof m_death);
    m_limit1 = source.m_limit1;
    m_limit2 = source.m_limit2;
    m_births = source.m_births;
    m_deaths = source.m_deaths;
    m_stable = source.m_stable;
    m_cells.CopyFrom(source.m_cells);
    if (m_next.SizeX() != m_cells.SizeX() || m_next.SizeY() != m_cells.SizeY() ||
        m_next.SizeZ() != m_cells.SizeZ())
        m_next.Resize(m_cells.SizeX(), m_cells.SizeY(), m_cells.SizeZ());
    m_population = source.m_population;
    StopCursor();
}

void CSlide::SetThreadCount(unsigned count)
{
    m_threads = count ? count : HardwareThreads();
}

std::size_t CSlide::GetMemoryUsage() const
{
    return sizeof *this + m_cells.MemoryBytes() + m_next.MemoryBytes();
}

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

void CSlide::Step()
{
    // Listing every counted cell costs a few nanoseconds per live cell and mask entry;
    // stepping a row word by word costs about a hundred and fifty, and a live row reaches
    // up to nine.
    const auto entries = static_cast<std::uint64_t>(
        std::count_if(m_mask, m_mask + 27, [](std::uint8_t m) { return m != 0; }));
    std::uint64_t liveRows = 0;
    for (int z = 0; z < m_cells.SizeZ(); ++z)
        for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
            liveRows += std::popcount(m_cells.PlaneRows(z)[i]);
    const std::uint64_t counted = m_population * (entries + 1);
    if (counted <= kMaxCountedCells && counted < liveRows * 9 * kRowCostPerCountedCell)
        StepSparse();
    else
        StepDense();

    if (m_limit1 > 0 && static_cast<std::int64_t>(m_population) < m_limit1)
        RandomCluster(false);
    ResetCursor();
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
