// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One generation of the engine against two peers on the same Moore soups, in the same run:
// - the kernel, a plain bit-sliced dense step (one bit per cell, the live bounding box plus one
//   cell, four words at a time walked down y with the counts in registers), the strong peer;
// - the byte sums, the separable neighbour sums over byte tables of the best-known 3D Life
//   program's step (along x, then y, then z, then the rule; one thread), the field's peer.
// Before a soup is timed, both peers' next generation is checked against the engine's cell for
// cell; a mismatch stops that soup's benchmarks with an error. Every timing is of one step from
// the same state (manual time); the engine steps a fresh copy each iteration, copied untimed.
// "engine_over_kernel" and "engine_over_bytesums" are the engine's time divided by the peer's,
// both measured in this run. The copy bandwidth measured first gives the floor of a whole-box
// step: the bytes of the slide's two grids, read and written once, at that bandwidth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "Slide.h"

namespace
{

bool HasAvx2()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

// Inclusive bounds of a set of cells; empty when x0 > x1.
struct CBounds
{
    int x0 = 1, x1 = 0, y0 = 1, y1 = 0, z0 = 1, z1 = 0;
    bool Empty() const { return x0 > x1; }
    void Add(int x, int y, int z)
    {
        if (Empty())
        {
            *this = {x, x, y, y, z, z};
            return;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
        z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
    void Add(const CBounds& other)
    {
        if (!other.Empty())
        {
            Add(other.x0, other.y0, other.z0);
            Add(other.x1, other.y1, other.z1);
        }
    }
};

// The 256-cell chunks of the longest row.
constexpr int kMaxChunks = (SLIDE_MAX_SIZE + 255) / 256;

// A box of cells, one bit each. A row is a whole number of 256-cell chunks with a zero word
// either side, and the box has a zero row and plane on every side, so the kernel loads its
// neighbours without a test.
class CBitBox
{
public:
    CBitBox(int x, int y, int z)
        : m_x(x), m_y(y), m_z(z), m_chunks((x + 255) / 256), m_stride(m_chunks * 4 + 2),
          m_words(static_cast<std::size_t>(m_stride) * (y + 2) * (z + 2))
    {
    }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Z() const { return m_z; }
    int Chunks() const { return m_chunks; }
    // Rows -1 to Y and planes -1 to Z; word -1 of a row is its left zero word.
    const std::uint64_t* Row(int y, int z) const
    {
        return &m_words[(static_cast<std::size_t>(z + 1) * (m_y + 2) + (y + 1)) * m_stride + 1];
    }
    std::uint64_t* Row(int y, int z)
    {
        return &m_words[(static_cast<std::size_t>(z + 1) * (m_y + 2) + (y + 1)) * m_stride + 1];
    }
    void Set(int x, int y, int z) { Row(y, z)[x >> 6] |= std::uint64_t{1} << (x & 63); }
    bool operator==(const CBitBox& other) const { return m_words == other.m_words; }
    void Clear() { std::fill(m_words.begin(), m_words.end(), 0); }

private:
    int m_x, m_y, m_z, m_chunks, m_stride;
    std::vector<std::uint64_t> m_words;
};

// The kernel's rule: a table of the next state by the count of the 27 cells (the centre
// included) and the centre, bit count + 32 * centre.
constexpr std::uint64_t MooreTable(int surviveLow, int surviveHigh, int birth)
{
    std::uint64_t table = std::uint64_t{1} << birth;
    for (int n = surviveLow; n <= surviveHigh; ++n)
        table |= std::uint64_t{1} << (32 + n + 1);
    return table;
}

// The same table from a slide's rule, if its mask is Moore's; 0 otherwise.
std::uint64_t TableOf(const CSlide& slide)
{
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        if ((slide.m_mask[n] != 0) != (n != RULE_MASK_CENTRE))
            return 0;
    std::uint64_t table = 0;
    for (int t = 0; t < 28; ++t)
    {
        if (slide.m_birth[t])
            table |= std::uint64_t{1} << t;
        if (t > 0 && !slide.m_death[t - 1])
            table |= std::uint64_t{1} << (32 + t);
    }
    return table;
}

struct CKernelResult
{
    std::uint64_t population = 0;
    CBounds bounds;
};

// The part of the box a kernel step visits: chunks c0..c1, rows y0..y1, planes z0..z1.
struct CRegion
{
    int c0, c1, y0, y1, z0, z1;
};

#pragma GCC push_options
#pragma GCC target("avx2,popcnt")

using V = std::uint64_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline V Load(const std::uint64_t* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Store(std::uint64_t* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// A 4-bit count, bit i in b[i].
struct CSum4
{
    V b[4];
};

// The three cells x-1, x, x+1 of a row, as a 2-bit count in s0, s1.
[[gnu::always_inline]] inline void RowSum(const std::uint64_t* row, V& s0, V& s1)
{
    const V a = Load(row), left = (a << 1) | (Load(row - 1) >> 63),
            right = (a >> 1) | (Load(row + 1) << 63);
    const V ab = a ^ left;
    s0 = ab ^ right;
    s1 = (a & left) | (ab & right);
}

// The nine cells of rows y of planes z-1, z, z+1 around each cell: three 2-bit counts added.
[[gnu::always_inline]] inline CSum4 PlaneSum(const CBitBox& box, int chunk, int y, int z)
{
    V a0, a1, b0, b1, c0, c1;
    RowSum(box.Row(y, z - 1) + 4 * chunk, a0, a1);
    RowSum(box.Row(y, z) + 4 * chunk, b0, b1);
    RowSum(box.Row(y, z + 1) + 4 * chunk, c0, c1);
    // Weight 1: a full adder, its carry of weight 2.
    const V ab0 = a0 ^ b0, carry1 = (a0 & b0) | (ab0 & c0);
    // Weight 2: three bits and the carry.
    const V ab1 = a1 ^ b1, s2 = ab1 ^ c1, carry4a = (a1 & b1) | (ab1 & c1);
    const V carry4b = s2 & carry1;
    return {{ab0 ^ c0, s2 ^ carry1, carry4a ^ carry4b, carry4a & carry4b}};
}

// The 27-cell count, 0 to 27, in 5 bits: three plane sums added by full adders.
[[gnu::always_inline]] inline void AddSums(const CSum4& p, const CSum4& q, const CSum4& r, V* t)
{
    V pq = p.b[0] ^ q.b[0];
    t[0] = pq ^ r.b[0];
    const V c2 = (p.b[0] & q.b[0]) | (pq & r.b[0]);
    pq = p.b[1] ^ q.b[1];
    const V s2 = pq ^ r.b[1], c4a = (p.b[1] & q.b[1]) | (pq & r.b[1]);
    t[1] = s2 ^ c2;
    const V c4b = s2 & c2;
    pq = p.b[2] ^ q.b[2];
    const V s4 = pq ^ r.b[2], c8a = (p.b[2] & q.b[2]) | (pq & r.b[2]);
    const V s4a = s4 ^ c4a;
    t[2] = s4a ^ c4b;
    const V c8b = (s4 & c4a) | (s4a & c4b);
    pq = p.b[3] ^ q.b[3];
    const V s8 = pq ^ r.b[3], c16a = (p.b[3] & q.b[3]) | (pq & r.b[3]);
    const V s8a = s8 ^ c8a;
    t[3] = s8a ^ c8b;
    const V c16b = (s8 & c8a) | (s8a & c8b);
    t[4] = c16a | c16b; // the count is below 32: at most one of them
}

// The rule as a multiplexer tree over the count bits t[0..4] and the centre t[5], folded at
// compile time: constant branches vanish and a bit that does not matter is not tested.
template <std::uint64_t Table, int Bits>
[[gnu::always_inline]] inline V Select(const V* t)
{
    constexpr std::uint64_t all =
        Bits == 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1 << Bits)) - 1;
    if constexpr ((Table & all) == 0)
        return V{};
    else if constexpr ((Table & all) == all)
        return ~V{};
    else
    {
        constexpr int half = 1 << (Bits - 1);
        constexpr std::uint64_t halfAll = (std::uint64_t{1} << half) - 1;
        constexpr std::uint64_t low = Table & halfAll, high = (Table >> half) & halfAll;
        if constexpr (low == high)
            return Select<low, Bits - 1>(t);
        else
        {
            const V s = t[Bits - 1];
            return (s & Select<high, Bits - 1>(t)) | (~s & Select<low, Bits - 1>(t));
        }
    }
}

// Planes z0..z1 of the region, from `in` into `out`.
template <std::uint64_t Table>
CKernelResult StepSlab(const CBitBox& in, CBitBox& out, const CRegion& region, int z0, int z1)
{
    CKernelResult result;
    V seen[kMaxChunks] = {}; // every output word of a chunk ORed, for the bounds in x
    for (int z = z0; z <= z1; ++z)
    {
        for (int c = region.c0; c <= region.c1; ++c)
        {
            // The bits past the box's edge stay dead.
            V valid;
            for (int lane = 0; lane < 4; ++lane)
            {
                const int first = (4 * c + lane) * 64, left = in.X() - first;
                valid[lane] = left >= 64  ? ~std::uint64_t{0}
                              : left <= 0 ? 0
                                          : (std::uint64_t{1} << left) - 1;
            }
            CSum4 above = PlaneSum(in, c, region.y0 - 1, z), here = PlaneSum(in, c, region.y0, z);
            V any = {};
            for (int y = region.y0; y <= region.y1; ++y)
            {
                const CSum4 below = PlaneSum(in, c, y + 1, z);
                V t[6];
                AddSums(above, here, below, t);
                t[5] = Load(in.Row(y, z) + 4 * c);
                const V next = Select<Table, 6>(t) & valid;
                Store(out.Row(y, z) + 4 * c, next);
                result.population += __builtin_popcountll(next[0]) + __builtin_popcountll(next[1]) +
                                     __builtin_popcountll(next[2]) + __builtin_popcountll(next[3]);
                any |= next;
                if (next[0] | next[1] | next[2] | next[3])
                    result.bounds.Add(4 * c * 64, y, z); // x is worked out from `seen`
                above = here;
                here = below;
            }
            seen[c] |= any;
        }
    }
    if (!result.bounds.Empty())
    {
        int x0 = in.X(), x1 = 0;
        for (int c = region.c0; c <= region.c1; ++c)
            for (int lane = 0; lane < 4; ++lane)
                if (const std::uint64_t w = seen[c][lane])
                {
                    x0 = std::min(x0, (4 * c + lane) * 64 + std::countr_zero(w));
                    x1 = std::max(x1, (4 * c + lane) * 64 + 63 - std::countl_zero(w));
                }
        result.bounds.x0 = x0;
        result.bounds.x1 = x1;
    }
    return result;
}

// A copy loop with normal stores; the asm keeps the compiler from calling memcpy instead.
void CopyWords(const std::uint64_t* from, std::uint64_t* to, std::size_t words)
{
    for (std::size_t i = 0; i + 4 <= words; i += 4)
    {
        Store(to + i, Load(from + i));
        asm volatile("" ::"r"(to + i) : "memory");
    }
}

#pragma GCC pop_options

using FStepSlab = CKernelResult (*)(const CBitBox&, CBitBox&, const CRegion&, int, int);

struct CKernelRule
{
    std::uint64_t table;
    FStepSlab step;
};
constexpr CKernelRule kKernelRules[] = {
    {MooreTable(5, 7, 6), StepSlab<MooreTable(5, 7, 6)>},
    {MooreTable(4, 5, 5), StepSlab<MooreTable(4, 5, 5)>},
};

FStepSlab KernelFor(std::uint64_t table)
{
    for (const CKernelRule& rule : kKernelRules)
        if (rule.table == table)
            return rule.step;
    return nullptr;
}

// A second thread that takes one job at a time, spinning a while for the next before it
// sleeps, so that a step of a few microseconds does not wait for it to wake.
class CHelperThread
{
public:
    CHelperThread() : m_thread([this] { Loop(); }) {}
    ~CHelperThread()
    {
        m_stop = true;
        Start(nullptr, nullptr);
        m_thread.join();
    }
    void Start(void (*job)(void*), void* argument)
    {
        m_job = job;
        m_argument = argument;
        m_done.store(false, std::memory_order_relaxed);
        m_epoch.fetch_add(1, std::memory_order_release);
        m_epoch.notify_one();
    }
    void Wait()
    {
        while (!m_done.load(std::memory_order_acquire))
            __builtin_ia32_pause();
    }

private:
    void Loop()
    {
        unsigned seen = 0;
        for (;;)
        {
            for (int spin = 0; m_epoch.load(std::memory_order_acquire) == seen; ++spin)
                if (spin < 200000)
                    __builtin_ia32_pause();
                else
                    m_epoch.wait(seen, std::memory_order_acquire);
            seen = m_epoch.load(std::memory_order_acquire);
            if (m_stop)
                return;
            m_job(m_argument);
            m_done.store(true, std::memory_order_release);
        }
    }

    std::atomic<unsigned> m_epoch{0};
    std::atomic<bool> m_done{true};
    bool m_stop = false;
    void (*m_job)(void*) = nullptr;
    void* m_argument = nullptr;
    std::thread m_thread;
};

CHelperThread& Helper()
{
    static CHelperThread helper;
    return helper;
}

// One kernel step of the live bounds plus one cell, on 1 or 2 threads (two slabs of planes).
// Outside that region `out` must hold no cells.
CKernelResult KernelStep(FStepSlab step, const CBitBox& in, CBitBox& out, const CBounds& live,
                         unsigned threads)
{
    if (live.Empty())
        return {};
    const CRegion region = {std::max(live.x0 - 1, 0) / 256, std::min(live.x1 + 1, in.X() - 1) / 256,
                            std::max(live.y0 - 1, 0),       std::min(live.y1 + 1, in.Y() - 1),
                            std::max(live.z0 - 1, 0),       std::min(live.z1 + 1, in.Z() - 1)};
    if (threads < 2 || region.z1 == region.z0)
        return step(in, out, region, region.z0, region.z1);
    struct CJob
    {
        FStepSlab step;
        const CBitBox* in;
        CBitBox* out;
        const CRegion* region;
        int z0, z1;
        CKernelResult result;
    };
    const int middle = (region.z0 + region.z1 + 1) / 2;
    CJob second = {step, &in, &out, &region, middle, region.z1, {}};
    Helper().Start(
        [](void* argument)
        {
            auto& job = *static_cast<CJob*>(argument);
            job.result = job.step(*job.in, *job.out, *job.region, job.z0, job.z1);
        },
        &second);
    CKernelResult result = step(in, out, region, region.z0, middle - 1);
    Helper().Wait();
    result.population += second.result.population;
    result.bounds.Add(second.result.bounds);
    return result;
}

// The byte sums: counts of the 27 cells summed along x into a byte table, those along y, those
// along z, each pass over the cells the one before reached, then the rule over those. Tables
// are indexed (z * Y + y) * X + x; every count is cleared again after the step.
class CByteSums
{
public:
    CByteSums(int x, int y, int z, std::uint64_t table)
        : m_x(x), m_y(y), m_z(z), m_alive(Cells()), m_count1(Cells()), m_count2(Cells()),
          m_count3(Cells())
    {
        for (int t = 0; t < 28; ++t)
        {
            m_birth[t] = table >> t & 1;
            m_survive[t] = table >> (32 + t) & 1;
        }
    }
    void Add(int x, int y, int z)
    {
        const std::uint32_t i = (static_cast<std::uint32_t>(z) * m_y + y) * m_x + x;
        m_alive[i] = 1;
        m_live.push_back(i);
    }
    // The next generation's cells, in no order.
    const std::vector<std::uint32_t>& Step()
    {
        const std::uint32_t X = m_x, Y = m_y, plane = X * Y;
        m_list1.clear(), m_list2.clear(), m_list3.clear(), m_next.clear();
        for (const std::uint32_t i : m_live)
        {
            const std::uint32_t x = i % X;
            for (std::uint32_t j = x > 0 ? i - 1 : i; j <= (x + 1 < X ? i + 1 : i); ++j)
                if (m_count1[j]++ == 0)
                    m_list1.push_back(j);
        }
        for (const std::uint32_t i : m_list1)
        {
            const std::uint32_t y = i / X % Y, count = m_count1[i];
            for (std::uint32_t j = y > 0 ? i - X : i; j <= (y + 1 < Y ? i + X : i); j += X)
            {
                if (m_count2[j] == 0)
                    m_list2.push_back(j);
                m_count2[j] += count;
            }
        }
        for (const std::uint32_t i : m_list2)
        {
            const std::uint32_t z = i / plane, count = m_count2[i];
            for (std::uint32_t j = z > 0 ? i - plane : i;
                 j <= (z + 1 < static_cast<std::uint32_t>(m_z) ? i + plane : i); j += plane)
            {
                if (m_count3[j] == 0)
                    m_list3.push_back(j);
                m_count3[j] += count;
            }
        }
        for (const std::uint32_t i : m_list3)
            if ((m_alive[i] ? m_survive : m_birth)[m_count3[i]])
                m_next.push_back(i);
        for (const std::uint32_t i : m_list1)
            m_count1[i] = 0;
        for (const std::uint32_t i : m_list2)
            m_count2[i] = 0;
        for (const std::uint32_t i : m_list3)
            m_count3[i] = 0;
        return m_next;
    }
    void Cell(std::uint32_t i, int& x, int& y, int& z) const
    {
        x = static_cast<int>(i % m_x);
        y = static_cast<int>(i / m_x % m_y);
        z = static_cast<int>(i / m_x / m_y);
    }

private:
    std::size_t Cells() const { return static_cast<std::size_t>(m_x) * m_y * m_z; }

    int m_x, m_y, m_z;
    bool m_birth[28] = {}, m_survive[28] = {};
    std::vector<std::uint8_t> m_alive, m_count1, m_count2, m_count3;
    std::vector<std::uint32_t> m_live, m_list1, m_list2, m_list3, m_next;
};

// Byte tables of a side above this would take too long to step and too much memory; the
// program the peer follows holds at most 256 a side.
constexpr int kByteSumsMaxSize = 256;

// The soups: random cells of a central cube (half the edge) or of the whole box, or a number
// of cells scattered over the whole box; Moore rules.
enum class EFill
{
    Cube,
    Box,
    Scatter,
};

struct CSoup
{
    int size;
    EFill fill;
    int amount; // percent of the filled cells alive, or the cells scattered
    int surviveLow, surviveHigh, birth;
};

std::vector<CSoup> Soups()
{
    std::vector<CSoup> soups;
    for (const int size : {64, 100, 256, 1000})
        for (const auto& [fill, percent] :
             {std::pair{EFill::Cube, 10}, std::pair{EFill::Cube, 30}, std::pair{EFill::Box, 30}})
        {
            soups.push_back({size, fill, percent, 5, 7, 6});
            soups.push_back({size, fill, percent, 4, 5, 5});
        }
    soups.push_back({100, EFill::Scatter, 100000, 5, 7, 6});
    soups.push_back({100, EFill::Scatter, 100000, 4, 5, 5});
    return soups;
}

std::string Name(const CSoup& soup)
{
    const std::string fill = soup.fill == EFill::Cube ? "cube" + std::to_string(soup.amount) + "pct"
                             : soup.fill == EFill::Box ? "box" + std::to_string(soup.amount) + "pct"
                                                       : "scatter" + std::to_string(soup.amount);
    return "peers_" + std::to_string(soup.size) + "cube_" + fill + "_S" +
           std::to_string(soup.surviveLow) + std::to_string(soup.surviveHigh) + "B" +
           std::to_string(soup.birth);
}

void Build(CSlide& slide, const CSoup& soup)
{
    slide.Preset3D(soup.size);
    slide.EraseAll();
    slide.m_respawnBelow = 0;
    slide.m_birthCap = 0;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        slide.m_mask[n] = n != RULE_MASK_CENTRE;
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
    {
        slide.m_birth[c] = c == soup.birth;
        slide.m_death[c] = c < soup.surviveLow || c > soup.surviveHigh;
    }
    std::mt19937 random(static_cast<unsigned>(soup.size * 1000 + soup.amount * 10 + soup.birth));
    if (soup.fill == EFill::Scatter)
    {
        std::uniform_int_distribution<int> coordinate(0, soup.size - 1);
        while (slide.GetCellCount() < static_cast<std::uint32_t>(soup.amount))
            slide.AddCell(coordinate(random), coordinate(random), coordinate(random), true);
        return;
    }
    const int low = soup.fill == EFill::Cube ? soup.size / 4 : 0,
              high = soup.fill == EFill::Cube ? low + soup.size / 2 : soup.size;
    const auto threshold = static_cast<std::uint32_t>(soup.amount / 100.0 * 4294967296.0);
    for (int z = low; z < high; ++z)
        for (int y = low; y < high; ++y)
            for (int x = low; x < high; ++x)
                if (random() < threshold)
                    slide.AddCell(x, y, z, true);
}

// Calls f(x, y, z) for every cell of the slide.
template <typename F>
void ForEachCell(const CSlide& slide, F f)
{
    CSlide::CWalk walk;
    slide.StartWalk(walk, 0, slide.GetWalkBlocks());
    std::vector<CellKey> keys(65536);
    while (const std::size_t n = slide.NextCells(walk, keys.data(), keys.size()))
        for (std::size_t i = 0; i < n; ++i)
            f(keys[i] & CELL_KEY_FIELD, (keys[i] >> CELL_KEY_BITS) & CELL_KEY_FIELD,
              keys[i] >> 2 * CELL_KEY_BITS);
}

// One soup's state and its peers, built and checked when first asked for; only the latest
// soup is kept.
struct CCase
{
    std::string error; // why its benchmarks cannot run, if they cannot
    std::unique_ptr<CSlide> slide;
    std::unique_ptr<CBitBox> in, out;
    CBounds live;
    FStepSlab kernel = nullptr;
    std::unique_ptr<CByteSums> byteSums;
    // Mean seconds of the peers' steps, once timed: the kernel on 1 and 2 threads, the sums.
    double kernelSeconds[3] = {};
    double byteSumsSeconds = 0;
};

std::string Check(CCase& c)
{
    const CSlide& state = *c.slide;
    int x, y, z;
    state.GetDimensions(x, y, z);
    CSlide engine(1, 1, 1);
    engine.CopyFrom(state);
    engine.SetThreadCount(1);
    engine.Step();
    CBitBox expected(x, y, z);
    ForEachCell(engine, [&](int cx, int cy, int cz) { expected.Set(cx, cy, cz); });
    for (const unsigned threads : {1u, 2u})
    {
        c.out->Clear();
        const CKernelResult result = KernelStep(c.kernel, *c.in, *c.out, c.live, threads);
        if (!(*c.out == expected) || result.population != engine.GetCellCount())
            return "the kernel's next generation differs from the engine's on " +
                   std::to_string(threads) + " thread(s)";
    }
    if (c.byteSums)
    {
        CBitBox sums(x, y, z);
        for (const std::uint32_t i : c.byteSums->Step())
        {
            int cx, cy, cz;
            c.byteSums->Cell(i, cx, cy, cz);
            sums.Set(cx, cy, cz);
        }
        if (!(sums == expected))
            return "the byte sums' next generation differs from the engine's";
    }
    return {};
}

CCase& Case(const CSoup& soup)
{
    static std::string name;
    static std::unique_ptr<CCase> current;
    if (current && name == Name(soup))
        return *current;
    current.reset();
    name = Name(soup);
    current = std::make_unique<CCase>();
    CCase& c = *current;
    c.slide = std::make_unique<CSlide>(1, 1, 1);
    Build(*c.slide, soup);
    int x, y, z;
    c.slide->GetDimensions(x, y, z);
    c.kernel = KernelFor(TableOf(*c.slide));
    if (!HasAvx2())
        c.error = "the kernel needs AVX2";
    else if (!c.kernel)
        c.error = "the kernel has no instance for this rule";
    if (!c.error.empty())
        return c;
    c.in = std::make_unique<CBitBox>(x, y, z);
    c.out = std::make_unique<CBitBox>(x, y, z);
    if (soup.size <= kByteSumsMaxSize)
        c.byteSums = std::make_unique<CByteSums>(x, y, z, TableOf(*c.slide));
    ForEachCell(*c.slide,
                [&](int cx, int cy, int cz)
                {
                    c.in->Set(cx, cy, cz);
                    c.live.Add(cx, cy, cz);
                    if (c.byteSums)
                        c.byteSums->Add(cx, cy, cz);
                });
    c.error = Check(c);
    return c;
}

// Copy bandwidth with normal stores, bytes read and written per second, by thread count.
double g_bandwidth[3] = {};

void Bandwidth(benchmark::State& bench, unsigned threads)
{
    constexpr std::size_t kBytes = std::size_t{1} << 30, kWords = kBytes / 8;
    if (!HasAvx2())
    {
        bench.SkipWithError("the copy loop needs AVX2");
        return;
    }
    std::vector<std::uint64_t> from(kWords, 1), to(kWords, 0);
    const double mean = TimeIterations(
        bench, [] {},
        [&]
        {
            if (threads == 1)
                CopyWords(from.data(), to.data(), kWords);
            else
            {
                std::thread second(
                    [&]
                    { CopyWords(from.data() + kWords / 2, to.data() + kWords / 2, kWords / 2); });
                CopyWords(from.data(), to.data(), kWords / 2);
                second.join();
            }
        });
    g_bandwidth[threads] = 2.0 * kBytes / mean;
    bench.counters["GB_per_s"] = g_bandwidth[threads] / 1e9;
}

void Kernel(benchmark::State& bench, CSoup soup, unsigned threads)
{
    CCase& c = Case(soup);
    if (!c.error.empty())
    {
        bench.SkipWithError(c.error.c_str());
        return;
    }
    c.kernelSeconds[threads] = TimeIterations(
        bench, [] {},
        [&] { benchmark::DoNotOptimize(KernelStep(c.kernel, *c.in, *c.out, c.live, threads)); });
    bench.counters["cells"] = c.slide->GetCellCount();
}

void ByteSums(benchmark::State& bench, CSoup soup)
{
    CCase& c = Case(soup);
    if (!c.error.empty())
    {
        bench.SkipWithError(c.error.c_str());
        return;
    }
    c.byteSumsSeconds = TimeIterations(
        bench, [] {}, [&] { benchmark::DoNotOptimize(c.byteSums->Step().size()); });
}

void Engine(benchmark::State& bench, CSoup soup, unsigned threads)
{
    CCase& c = Case(soup);
    if (!c.error.empty())
    {
        bench.SkipWithError(c.error.c_str());
        return;
    }
    CSlide slide(1, 1, 1);
    slide.SetThreadCount(threads);
    // Step once untimed so that the scratch grid's pages are in place, as between ticks.
    slide.CopyFrom(*c.slide);
    slide.Step();
    const double mean = TimeIterations(
        bench, [&] { slide.CopyFrom(*c.slide); }, [&] { slide.Step(); });
    bench.counters["cells"] = c.slide->GetCellCount();
    bench.counters["MB"] = static_cast<double>(slide.GetMemoryUsage()) / 1e6;
    if (c.kernelSeconds[threads] > 0)
        bench.counters["engine_over_kernel"] = mean / c.kernelSeconds[threads];
    if (c.byteSumsSeconds > 0)
        bench.counters["engine_over_bytesums"] = mean / c.byteSumsSeconds;
    if (soup.fill == EFill::Box && soup.size == SLIDE_MAX_SIZE && g_bandwidth[threads] > 0)
    {
        // Both grids of the slide, one read and the other written.
        const double floor = static_cast<double>(slide.GetMemoryUsage()) / g_bandwidth[threads];
        bench.counters["floor_ms"] = floor * 1e3;
        bench.counters["engine_over_floor"] = mean / floor;
    }
}

// Two threads against one on the same soup, the two slides stepping in turns (which goes first
// alternates), so that both see the same load: "two_over_one" is the median over the turns of
// the two-thread step's time over the one-thread step's. The manual time is the two-thread
// step's.
void EngineTwoOverOne(benchmark::State& bench, CSoup soup)
{
    CCase& c = Case(soup);
    if (!c.error.empty())
    {
        bench.SkipWithError(c.error.c_str());
        return;
    }
    CSlide one(1, 1, 1), two(1, 1, 1);
    one.SetThreadCount(1);
    two.SetThreadCount(2);
    for (CSlide* slide : {&one, &two})
    {
        slide->CopyFrom(*c.slide);
        slide->Step();
    }
    auto timed = [&](CSlide& slide)
    {
        slide.CopyFrom(*c.slide);
        const auto start = std::chrono::steady_clock::now();
        slide.Step();
        return Seconds(std::chrono::steady_clock::now() - start);
    };
    std::vector<double> ratios;
    bool oneFirst = true;
    for (auto _ : bench)
    {
        double oneSeconds = 0, twoSeconds = 0;
        if (oneFirst)
        {
            oneSeconds = timed(one);
            twoSeconds = timed(two);
        }
        else
        {
            twoSeconds = timed(two);
            oneSeconds = timed(one);
        }
        oneFirst = !oneFirst;
        bench.SetIterationTime(twoSeconds);
        ratios.push_back(twoSeconds / oneSeconds);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    bench.counters["two_over_one"] = ratios[ratios.size() / 2];
}

bool Register()
{
    for (const unsigned threads : {1u, 2u})
        benchmark::RegisterBenchmark(
            ("peers_copy_bandwidth_1GiB_threads" + std::to_string(threads)).c_str(), Bandwidth,
            threads)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    // Each soup's peers first, so that the engine's runs can divide by their times.
    for (const CSoup& soup : Soups())
    {
        const std::string name = Name(soup);
        const int iterations = soup.size >= 1000 ? 5 : soup.size >= 256 ? 20 : 200;
        for (const unsigned threads : {1u, 2u})
            benchmark::RegisterBenchmark(
                (name + "_kernel_threads" + std::to_string(threads)).c_str(), Kernel, soup, threads)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(4 * iterations);
        if (soup.size <= kByteSumsMaxSize)
            benchmark::RegisterBenchmark((name + "_bytesums").c_str(), ByteSums, soup)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(soup.size >= 256 ? 3 : 20);
        for (const unsigned threads : {1u, 2u})
            benchmark::RegisterBenchmark(
                (name + "_engine_threads" + std::to_string(threads)).c_str(), Engine, soup, threads)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        benchmark::RegisterBenchmark((name + "_engine_two_over_one").c_str(), EngineTwoOverOne,
                                     soup)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2 * iterations);
    }
    return true;
}
const bool g_registered = Register();
} // namespace
