// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Deflate's alphabets, its tables of match lengths and distances, and Huffman codes made for
// the counts of a block.

constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr std::size_t MAX_DISTANCE = 32768;
constexpr int LITERAL_SYMBOLS = 286; // bytes, the end of the block, 29 match lengths
constexpr int END_OF_BLOCK = 256;
constexpr int DISTANCE_SYMBOLS = 30;
constexpr int LENGTH_SYMBOLS = 19; // of the code lengths' own code
constexpr int MAX_CODE_LENGTH = 15;
constexpr int MAX_LENGTH_CODE_LENGTH = 7;

// A Huffman code or extra bits, ready for the stream: deflate sends Huffman codes from their
// top bit, everything else from the bottom bit.
struct CCode
{
    std::uint32_t bits = 0;
    int length = 0;
};

// A match length or distance as its symbol and extra bits.
struct CSymbol
{
    int symbol = 0;
    CCode extra;
};

inline constexpr std::array<CSymbol, MAX_MATCH + 1> LENGTHS = []
{
    constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<CSymbol, MAX_MATCH + 1> symbols{};
    for (int length = MIN_MATCH; length <= MAX_MATCH; ++length)
    {
        int i = 28;
        while (base[i] > length)
            --i;
        symbols[length] = {257 + i, {static_cast<std::uint32_t>(length - base[i]), extra[i]}};
    }
    return symbols;
}();

constexpr CSymbol DistanceSymbol(std::size_t distance)
{
    constexpr int base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                              33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int i = 29;
    while (static_cast<std::size_t>(base[i]) > distance)
        --i;
    return {i, {static_cast<std::uint32_t>(distance - base[i]), i < 4 ? 0 : i / 2 - 1}};
}

// Huffman code lengths for the counts, none longer than the limit. Every alphabet gets at
// least two codes, as a reader may refuse a code of one.
std::vector<int> CodeLengths(std::vector<std::uint32_t> counts, int limit);

// The canonical codes of the lengths.
std::vector<CCode> Codes(const std::vector<int>& lengths);
