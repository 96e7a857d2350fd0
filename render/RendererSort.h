#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts screen keys (depth << 20 | y << 10 | x, each field 0..1000) ascending and drops
// repeats. The keys arrive in parts, each with its depth counts, so that two threads can
// share the work: a counting pass by depth, then within each depth a radix sort of column
// and row, each pass split over the threads.
class CKeySort
{
public:
    static constexpr int kDepths = 1024;

    struct CPart
    {
        std::size_t begin; // the part's keys are keys[begin .. begin + count - 1]
        std::size_t count;
        std::array<std::uint32_t, kDepths> depths; // how many of them at each depth
    };

    // Leaves the sorted distinct keys at the front of `keys` and returns how many there are.
    // With two parts the work runs on two threads.
    std::size_t Run(std::vector<std::uint32_t>& keys, CPart* parts, int partCount);

private:
    // Sorts the depth runs first..last-1 of m_scratch and writes them, each key once, to
    // keys from out on; returns where the written keys end.
    std::size_t SortDepths(std::uint32_t* keys, std::size_t out, int first, int last);

    std::vector<std::uint32_t> m_scratch;
    std::array<std::size_t, kDepths + 1> m_runs{}; // where each depth's run starts in m_scratch
};
