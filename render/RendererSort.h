// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the fields of a screen key sit: x in the low bits, then y, then the depth's bucket
// (the depth less the lowest depth the window keeps), so that ascending keys are ascending
// depth, then row, then column. Client areas within 1000 pixels take the 32-bit form, larger
// ones the 64-bit form.
template <class Key>
struct CKeyFields;

template <>
struct CKeyFields<std::uint32_t>
{
    static constexpr int kYShift = 10;
    static constexpr int kDepthShift = 20;
    static constexpr std::uint32_t kFieldMask = 0x3FF; // x and y: 0..1023
    static constexpr int kMaxBuckets = 1023;           // the bucket after the last marks outside
};

template <>
struct CKeyFields<std::uint64_t>
{
    static constexpr int kYShift = 16;
    static constexpr int kDepthShift = 32;
    static constexpr std::uint64_t kFieldMask = 0xFFFF; // x and y: 0..65535
    static constexpr int kMaxBuckets = 1 << 18;
};

// keys[begin .. begin + count - 1]
struct CKeyRange
{
    std::size_t begin, count;
};

// Sorts screen keys ascending and drops repeats. The keys arrive in parts, each with its
// count of keys in every depth bucket, so that two threads can share the work: a counting
// pass by depth, then within each depth a radix sort of column and row, each pass split over
// the threads.
template <class Key>
class CKeySort
{
public:
    using CRange = CKeyRange;
    struct CPart
    {
        std::vector<CRange> ranges;        // where the part's keys lie
        std::size_t count;                 // how many they are in all
        std::vector<std::uint32_t> depths; // how many of them in each depth bucket
    };

    // Sorts the keys and drops repeats, returning how many are left. Keys hold `buckets`
    // depth buckets, columns 0..columns-1 and rows 0..rows-1. With two parts the work runs on
    // two threads, and the sorted keys lie in two segments, the farther depths first.
    std::size_t Run(std::vector<Key>& keys, CPart* parts, int partCount, int buckets, int columns,
                    int rows);
    const CKeyRange* Segments() const { return m_segments; }
    int SegmentCount() const { return m_segmentCount; }
    // Moves the segments together at the front of `keys`.
    void Compact(std::vector<Key>& keys) const;

    // A key no nearer key of its segment hides, and how many distinct keys of the segment
    // are nearer.
    struct CVisible
    {
        Key key;
        std::uint32_t nearer;
    };
    // As Run, but instead of writing the sorted keys, keeps of each segment the keys that no
    // nearer key of the same segment hides on their point (column and row), nearest first;
    // returns how many distinct keys there are in all. The keys are left unsorted.
    std::size_t RunVisible(std::vector<Key>& keys, CPart* parts, int partCount, int buckets,
                           int columns, int rows);
    const std::vector<CVisible>& Visible(int segment) const { return m_visible[segment]; }
    std::size_t VisibleCount(int segment) const { return m_visibleCount[segment]; }
    // The distinct keys of the segment.
    std::size_t DistinctCount(int segment) const { return m_distinct[segment]; }
    // Non-zero at the points (row * columns + column) the segment's keys take.
    const std::uint8_t* Taken(int segment) const { return m_taken[segment].data(); }

private:
    // Places the parts' keys in m_scratch by depth, and picks the depth where the second
    // segment begins.
    void ScatterByDepth(const std::vector<Key>& keys, const CPart* parts, int partCount,
                        int buckets, int columns, int rows);
    // Each thread's working space: a run's keys between the passes, and its column and row
    // counts.
    struct CWork
    {
        std::vector<Key> via;
        std::vector<std::uint32_t> digits;
    };
    // Sorts depth run d of m_scratch in place; returns its length.
    std::size_t SortDepth(int d, CWork& work);
    // Sorts the depth runs first..last-1 of m_scratch and writes them, each key once, to
    // keys from out on; returns where the written keys end.
    std::size_t SortDepths(Key* keys, std::size_t out, int first, int last, CWork& work);
    // Sorts the depth runs first..last-1 nearest first into the segment's visible keys;
    // returns how many distinct keys they hold.
    std::size_t SortVisible(int segment, int first, int last, CWork& work);
    void SortRun(Key* from, Key* via, std::size_t n, std::vector<std::uint32_t>& digits) const;

    std::vector<Key> m_scratch;
    std::vector<std::size_t> m_runs; // where each depth's run starts in m_scratch
    std::vector<std::uint32_t> m_next[2];
    CWork m_work[2];
    CKeyRange m_segments[2] = {};
    int m_segmentCount = 0;
    int m_split = 0; // the first depth of the second segment
    int m_buckets = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::size_t m_shortRun = 0;
    std::vector<CVisible> m_visible[2];
    std::size_t m_visibleCount[2] = {};
    std::size_t m_distinct[2] = {};
    std::vector<std::uint8_t> m_taken[2];
};

extern template class CKeySort<std::uint32_t>;
extern template class CKeySort<std::uint64_t>;
