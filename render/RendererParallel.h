// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <thread>

// Below this many items a second thread costs more than it saves.
constexpr std::size_t kParallelWork = 20000;

// How many parts to split `items` of work into: two on a machine with a second core.
inline int PartsFor(std::size_t items)
{
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    return items >= kParallelWork && twoCores ? 2 : 1;
}

// Runs f(0) and f(1) side by side, or only f(0) when there is one part.
template <class F>
void ForEachPart(int parts, F f)
{
    if (parts < 2)
    {
        f(0);
        return;
    }
    std::jthread second([&] { f(1); });
    f(0);
}
