// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows of a picture in raw deflate, made for pictures that are mostly black.
struct CDeflatedRows
{
    std::vector<unsigned char> deflated;
    unsigned long adler = 1; // Adler-32 of the rows' scan lines
    std::size_t rawSize = 0; // bytes of those scan lines
};

// Rows [first, last) of the 0xffRRGGBB pixels as PNG scan lines (a filter byte of 0, then R,
// G, B). Every part but the final one ends on a byte boundary, so the parts of a picture
// join into one stream; each may refer back to the rows before it.
CDeflatedRows DeflateRows(const std::uint32_t* pixels, int width, int first, int last, bool final);
