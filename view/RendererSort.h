#pragma once

#include <cstdint>
#include <vector>

// Sorts 30-bit keys ascending and drops repeats, three passes of a ten-bit radix sort.
// `scratch` is working space, kept by the caller between calls.
void SortUniqueKeys(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& scratch);
