#include "view/RendererSort.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
constexpr int kDigitBits = 10;
constexpr int kDigits = 3;
constexpr std::uint32_t kDigitMask = (1u << kDigitBits) - 1;
} // namespace

void SortUniqueKeys(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& scratch)
{
    const std::size_t n = keys.size();
    scratch.resize(n);
    // All three digit histograms in one read.
    std::vector<std::array<std::uint32_t, 1u << kDigitBits>> counts(kDigits);
    for (auto& c : counts)
        c.fill(0);
    for (const std::uint32_t key : keys)
    {
        ++counts[0][key & kDigitMask];
        ++counts[1][key >> kDigitBits & kDigitMask];
        ++counts[2][key >> 2 * kDigitBits & kDigitMask];
    }

    std::uint32_t* from = keys.data();
    std::uint32_t* to = scratch.data();
    for (int d = 0; d < kDigits; ++d)
    {
        const int shift = d * kDigitBits;
        // A digit every key shares moves nothing.
        if (n == 0 || counts[d][from[0] >> shift & kDigitMask] == n)
            continue;
        std::uint32_t offset = 0;
        for (std::uint32_t& c : counts[d])
            offset += std::exchange(c, offset);
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t key = from[i];
            to[counts[d][key >> shift & kDigitMask]++] = key;
        }
        std::swap(from, to);
    }
    if (from != keys.data())
        keys.swap(scratch);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}
