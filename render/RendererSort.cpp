#include "RendererSort.h"

#include "RendererParallel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr std::uint32_t kDigitMask = 1023;
// Runs this short sort faster by comparison than by two counting passes.
constexpr std::size_t kShortRun = 256;

// Two counting passes, column then row, from `from` through `via` back into `from`.
void SortRun(std::uint32_t* from, std::uint32_t* via, std::size_t n)
{
    std::uint32_t columns[1024] = {}, rows[1024] = {};
    for (std::size_t i = 0; i < n; ++i)
    {
        ++columns[from[i] & kDigitMask];
        ++rows[from[i] >> 10 & kDigitMask];
    }
    std::uint32_t c = 0, r = 0;
    for (int b = 0; b < 1024; ++b)
    {
        c += std::exchange(columns[b], c);
        r += std::exchange(rows[b], r);
    }
    for (std::size_t i = 0; i < n; ++i)
        via[columns[from[i] & kDigitMask]++] = from[i];
    for (std::size_t i = 0; i < n; ++i)
        from[rows[via[i] >> 10 & kDigitMask]++] = via[i];
}
} // namespace

std::size_t CKeySort::SortDepths(std::uint32_t* keys, std::size_t out, int first, int last)
{
    for (int d = first; d < last; ++d)
    {
        std::uint32_t* run = m_scratch.data() + m_runs[d];
        const std::size_t n = m_runs[d + 1] - m_runs[d];
        if (n == 0)
            continue;
        if (n <= kShortRun)
            std::sort(run, run + n);
        else
            SortRun(run, keys + m_runs[d], n);
        // out never passes m_runs[d], so the later runs' working space stays untouched.
        keys[out++] = run[0];
        for (std::size_t i = 1; i < n; ++i)
            if (run[i] != run[i - 1])
                keys[out++] = run[i];
    }
    return out;
}

std::size_t CKeySort::Run(std::vector<std::uint32_t>& keys, CPart* parts, int partCount)
{
    std::size_t total = 0;
    for (int p = 0; p < partCount; ++p)
        total += parts[p].count;
    m_scratch.resize(std::max(m_scratch.size(), total));

    // Where each part's keys of each depth go: depth runs in order, the parts' shares of a
    // run one after the other.
    std::array<std::uint32_t, kDepths> next[2];
    std::size_t at = 0;
    for (int d = 0; d < kDepths; ++d)
    {
        m_runs[d] = at;
        for (int p = 0; p < partCount; ++p)
        {
            next[p][d] = static_cast<std::uint32_t>(at);
            at += parts[p].depths[d];
        }
    }
    m_runs[kDepths] = at;

    ForEachPart(partCount,
                [&](int p)
                {
                    const std::uint32_t* from = keys.data() + parts[p].begin;
                    std::uint32_t* to = m_scratch.data();
                    std::uint32_t* cursor = next[p].data();
                    for (std::size_t i = 0; i < parts[p].count; ++i)
                        to[cursor[from[i] >> 20]++] = from[i];
                });

    // Split the depths where half the keys lie before.
    int split = kDepths;
    if (partCount == 2)
        split = static_cast<int>(std::upper_bound(m_runs.begin(), m_runs.end(), total / 2) -
                                 m_runs.begin()) -
                1;
    std::size_t written[2] = {0, 0};
    ForEachPart(partCount,
                [&](int p)
                {
                    const std::size_t out = p == 0 ? 0 : m_runs[split];
                    written[p] =
                        SortDepths(keys.data(), out, p == 0 ? 0 : split, p == 0 ? split : kDepths) -
                        out;
                });
    if (partCount == 2)
        std::memmove(keys.data() + written[0], keys.data() + m_runs[split],
                     written[1] * sizeof(std::uint32_t));
    return written[0] + written[1];
}
