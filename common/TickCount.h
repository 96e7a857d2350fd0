// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>

// Milliseconds from the steady clock, wrapping at 2^32: differences of two readings are taken
// in unsigned 32-bit arithmetic and stay right across the wrap. The renderer, the view and
// the driver time their work with it.
inline std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}
