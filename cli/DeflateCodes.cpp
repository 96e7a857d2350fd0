// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeflateCodes.h"

#include <algorithm>
#include <queue>

namespace
{
constexpr std::uint32_t Reversed(std::uint32_t code, int length)
{
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i)
        out |= (code >> i & 1u) << (length - 1 - i);
    return out;
}
} // namespace

std::vector<int> CodeLengths(std::vector<std::uint32_t> counts, int limit)
{
    const int n = static_cast<int>(counts.size());
    for (int i = 0;
         i < n && std::count_if(counts.begin(), counts.end(), [](auto c) { return c; }) < 2; ++i)
        counts[static_cast<std::size_t>(i)] =
            std::max<std::uint32_t>(counts[static_cast<std::size_t>(i)], 1);
    std::vector<int> symbols;
    for (int i = 0; i < n; ++i)
        if (counts[static_cast<std::size_t>(i)])
            symbols.push_back(i);
    // The most frequent first; they get the shortest codes.
    std::stable_sort(
        symbols.begin(), symbols.end(),
        [&](int a, int b)
        { return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)]; });
    // Huffman's tree by merging the two lightest, the leaves' depths counted per length.
    const std::size_t leaves = symbols.size();
    std::vector<std::uint64_t> weight(2 * leaves);
    std::vector<std::size_t> parent(2 * leaves, 0);
    using CItem = std::pair<std::uint64_t, std::size_t>;
    std::priority_queue<CItem, std::vector<CItem>, std::greater<>> lightest;
    for (std::size_t i = 0; i < leaves; ++i)
    {
        weight[i] = counts[static_cast<std::size_t>(symbols[i])];
        lightest.push({weight[i], i});
    }
    std::size_t next = leaves;
    while (lightest.size() > 1)
    {
        const CItem a = lightest.top();
        lightest.pop();
        const CItem b = lightest.top();
        lightest.pop();
        weight[next] = a.first + b.first;
        parent[a.second] = parent[b.second] = next;
        lightest.push({weight[next], next});
        ++next;
    }
    const std::size_t root = next - 1;
    // No leaf lies deeper than the count of leaves.
    std::vector<int> perLength(std::max<std::size_t>(leaves, static_cast<std::size_t>(limit)) + 1,
                               0);
    std::vector<int> depth(2 * leaves, 0);
    for (std::size_t i = root; i-- > 0;)
        depth[i] = depth[parent[i]] + 1;
    for (std::size_t i = 0; i < leaves; ++i)
        ++perLength[static_cast<std::size_t>(depth[i])];
    // Codes too long move up to the limit; then codes at the limit are paid for by
    // lengthening shorter ones until the lengths again make a whole code.
    for (std::size_t l = static_cast<std::size_t>(limit) + 1; l < perLength.size(); ++l)
    {
        perLength[static_cast<std::size_t>(limit)] += perLength[l];
        perLength[l] = 0;
    }
    std::uint64_t total = 0;
    for (int l = 1; l <= limit; ++l)
        total += static_cast<std::uint64_t>(perLength[static_cast<std::size_t>(l)]) << (limit - l);
    for (; total > (std::uint64_t{1} << limit); --total)
    {
        --perLength[static_cast<std::size_t>(limit)];
        for (int l = limit - 1; l > 0; --l)
            if (perLength[static_cast<std::size_t>(l)])
            {
                --perLength[static_cast<std::size_t>(l)];
                perLength[static_cast<std::size_t>(l) + 1] += 2;
                break;
            }
    }
    std::vector<int> lengths(static_cast<std::size_t>(n), 0);
    std::size_t k = 0;
    for (int l = 1; l <= limit; ++l)
        for (int c = 0; c < perLength[static_cast<std::size_t>(l)]; ++c)
            lengths[static_cast<std::size_t>(symbols[k++])] = l;
    return lengths;
}

std::vector<CCode> Codes(const std::vector<int>& lengths)
{
    int perLength[MAX_CODE_LENGTH + 1] = {};
    for (int l : lengths)
        ++perLength[l];
    perLength[0] = 0;
    std::uint32_t next[MAX_CODE_LENGTH + 1] = {};
    std::uint32_t code = 0;
    for (int l = 1; l <= MAX_CODE_LENGTH; ++l)
    {
        code = (code + static_cast<std::uint32_t>(perLength[l - 1])) << 1;
        next[l] = code;
    }
    std::vector<CCode> codes(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i])
            codes[i] = {Reversed(next[lengths[i]]++, lengths[i]), lengths[i]};
    return codes;
}
