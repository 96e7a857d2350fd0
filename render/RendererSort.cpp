// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RendererSort.h"

#include "RendererParallel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Runs this short sort faster by comparison than by two counting passes over 1024 columns
// and rows; wider screens need longer runs to pay for their counts.
constexpr std::size_t kShortRun = 256;
} // namespace

// Two counting passes, column then row, from `from` through `via` back into `from`.
template <class Key>
void CKeySort<Key>::SortRun(Key* from, Key* via, std::size_t n,
                            std::vector<std::uint32_t>& digits) const
{
    using Fields = CKeyFields<Key>;
    std::uint32_t* columns = digits.data();
    std::uint32_t* rows = columns + m_columns;
    std::fill(columns, rows + m_rows, 0u);
    for (std::size_t i = 0; i < n; ++i)
    {
        ++columns[from[i] & Fields::kFieldMask];
        ++rows[from[i] >> Fields::kYShift & Fields::kFieldMask];
    }
    std::uint32_t c = 0, r = 0;
    for (int b = 0; b < m_columns; ++b)
        c += std::exchange(columns[b], c);
    for (int b = 0; b < m_rows; ++b)
        r += std::exchange(rows[b], r);
    for (std::size_t i = 0; i < n; ++i)
        via[columns[from[i] & Fields::kFieldMask]++] = from[i];
    for (std::size_t i = 0; i < n; ++i)
        from[rows[via[i] >> Fields::kYShift & Fields::kFieldMask]++] = via[i];
}

template <class Key>
std::size_t CKeySort<Key>::SortDepth(int d, CWork& work)
{
    Key* run = m_scratch.data() + m_runs[d];
    const std::size_t n = m_runs[d + 1] - m_runs[d];
    if (n <= m_shortRun)
        std::sort(run, run + n);
    else
    {
        // The same working space for every run, so that it stays in the cache.
        if (work.via.size() < n)
            work.via.resize(n);
        SortRun(run, work.via.data(), n, work.digits);
    }
    return n;
}

template <class Key>
std::size_t CKeySort<Key>::SortDepths(Key* keys, std::size_t out, int first, int last, CWork& work)
{
    work.digits.resize(static_cast<std::size_t>(m_columns) + m_rows);
    for (int d = first; d < last; ++d)
    {
        const std::size_t n = SortDepth(d, work);
        if (n == 0)
            continue;
        const Key* run = m_scratch.data() + m_runs[d];
        keys[out++] = run[0];
        for (std::size_t i = 1; i < n; ++i)
            if (run[i] != run[i - 1])
                keys[out++] = run[i];
    }
    return out;
}

template <class Key>
std::size_t CKeySort<Key>::SortVisible(int segment, int first, int last, CWork& work)
{
    using Fields = CKeyFields<Key>;
    work.digits.resize(static_cast<std::size_t>(m_columns) + m_rows);
    // A byte, not a bit, for each point: the test and the mark of one key then do not wait
    // on those of the key before, which mostly shares the word.
    std::vector<std::uint8_t>& takenPoints = m_taken[segment];
    takenPoints.assign(static_cast<std::size_t>(m_columns) * m_rows, 0);
    std::uint8_t* taken = takenPoints.data();
    std::vector<CVisible>& visible = m_visible[segment];
    // Each kept key takes a point of its own; one slot more for the write of a key that is
    // not kept.
    visible.resize(
        std::max(visible.size(), std::min(m_runs[last] - m_runs[first], takenPoints.size() + 1)));
    CVisible* out = visible.data();
    std::size_t kept = 0, distinct = 0;
    for (int d = last; d-- > first;)
    {
        const std::size_t n = SortDepth(d, work);
        const Key* run = m_scratch.data() + m_runs[d];
        // The keys of one depth, each once, take distinct points: each is tested against
        // the nearer depths' marks alone.
        for (std::size_t i = n; i-- > 0;)
        {
            const Key key = run[i];
            if (i + 1 < n && key == run[i + 1])
                continue;
            const std::size_t point = (key >> Fields::kYShift & Fields::kFieldMask) *
                                          static_cast<std::size_t>(m_columns) +
                                      (key & Fields::kFieldMask);
            out[kept] = {key, static_cast<std::uint32_t>(distinct++)};
            kept += taken[point] == 0;
            taken[point] = 1;
        }
    }
    m_visibleCount[segment] = kept;
    return distinct;
}

template <class Key>
void CKeySort<Key>::ScatterByDepth(const std::vector<Key>& keys, const CPart* parts, int partCount,
                                   int buckets, int columns, int rows)
{
    using Fields = CKeyFields<Key>;
    m_buckets = buckets;
    m_columns = columns;
    m_rows = rows;
    m_shortRun = std::max<std::size_t>(kShortRun, static_cast<std::size_t>(columns + rows) / 8);
    std::size_t total = 0;
    for (int p = 0; p < partCount; ++p)
        total += parts[p].count;
    m_scratch.resize(std::max(m_scratch.size(), total));

    // Where each part's keys of each depth go: depth runs in order, the parts' shares of a
    // run one after the other.
    m_runs.resize(static_cast<std::size_t>(buckets) + 1);
    for (int p = 0; p < partCount; ++p)
        m_next[p].resize(buckets);
    std::size_t at = 0;
    for (int d = 0; d < buckets; ++d)
    {
        m_runs[d] = at;
        for (int p = 0; p < partCount; ++p)
        {
            m_next[p][d] = static_cast<std::uint32_t>(at);
            at += parts[p].depths[d];
        }
    }
    m_runs[buckets] = at;

    ForEachPart(partCount,
                [&](int p)
                {
                    Key* to = m_scratch.data();
                    std::uint32_t* cursor = m_next[p].data();
                    for (const CRange& range : parts[p].ranges)
                    {
                        const Key* from = keys.data() + range.begin;
                        for (std::size_t i = 0; i < range.count; ++i)
                            to[cursor[from[i] >> Fields::kDepthShift]++] = from[i];
                    }
                });

    // Split the depths where half the keys lie before.
    m_split = buckets;
    if (partCount == 2)
        m_split = static_cast<int>(std::upper_bound(m_runs.begin(), m_runs.end(), total / 2) -
                                   m_runs.begin()) -
                  1;
    m_segmentCount = partCount;
}

template <class Key>
std::size_t CKeySort<Key>::Run(std::vector<Key>& keys, CPart* parts, int partCount, int buckets,
                               int columns, int rows)
{
    ScatterByDepth(keys, parts, partCount, buckets, columns, rows);
    std::size_t written[2] = {0, 0};
    ForEachPart(partCount,
                [&](int p)
                {
                    const std::size_t out = p == 0 ? 0 : m_runs[m_split];
                    written[p] = SortDepths(keys.data(), out, p == 0 ? 0 : m_split,
                                            p == 0 ? m_split : m_buckets, m_work[p]) -
                                 out;
                });
    m_segments[0] = {0, written[0]};
    m_segments[1] = {partCount == 2 ? m_runs[m_split] : written[0], written[1]};
    return written[0] + written[1];
}

template <class Key>
std::size_t CKeySort<Key>::RunVisible(std::vector<Key>& keys, CPart* parts, int partCount,
                                      int buckets, int columns, int rows)
{
    ScatterByDepth(keys, parts, partCount, buckets, columns, rows);
    m_visibleCount[1] = m_distinct[1] = 0;
    ForEachPart(partCount,
                [&](int p) {
                    m_distinct[p] = SortVisible(p, p == 0 ? 0 : m_split,
                                                p == 0 ? m_split : m_buckets, m_work[p]);
                });
    return m_distinct[0] + m_distinct[1];
}

template <class Key>
void CKeySort<Key>::Compact(std::vector<Key>& keys) const
{
    if (m_segmentCount == 2)
        std::memmove(keys.data() + m_segments[0].count, keys.data() + m_segments[1].begin,
                     m_segments[1].count * sizeof(Key));
}

template class CKeySort<std::uint32_t>;
template class CKeySort<std::uint64_t>;
