// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Slide.h"

#include <array>

// The slide's box as {x, y, z}, to compare in one go.
inline std::array<int, 3> Size(const CSlide& slide)
{
    std::array<int, 3> size{};
    slide.GetDimensions(size[0], size[1], size[2]);
    return size;
}
