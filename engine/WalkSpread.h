// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// A word the walk has read: its cells are base + i for each set bit i.
struct CWalkWord
{
    std::int32_t base;
    std::uint64_t bits;
};

// Writes the cells of words[0], words[1], ... into keys in ascending order while at least 64
// places of `room` are left (up to 64 past the last key written may be overwritten). Returns
// the keys written and sets `spread` to the words done. Compiled for several instruction sets,
// chosen when first called.
std::size_t SpreadWords(const CWalkWord* words, int count, std::int32_t* keys, std::size_t room,
                        int& spread);
