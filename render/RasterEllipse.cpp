// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RasterEllipse.h"

#include <algorithm>
#include <cmath>

namespace
{
// Boxes are at most 2^32 - 1 wide and high, so every product below stays under 2^128.
__extension__ using UInt128 = unsigned __int128;

// The largest k with k^2 h^2 <= limit, for 0 <= k <= w.
std::int64_t LargestHalfWidth(std::int64_t w, std::int64_t h, UInt128 limit, double estimate)
{
    const UInt128 h2 = static_cast<UInt128>(h) * static_cast<UInt128>(h);
    auto fits = [&](std::int64_t k)
    { return static_cast<UInt128>(k) * static_cast<UInt128>(k) * h2 <= limit; };
    std::int64_t k = std::clamp(static_cast<std::int64_t>(estimate), std::int64_t{0}, w);
    while (k < w && fits(k + 1))
        ++k;
    while (k > 0 && !fits(k))
        --k;
    return k;
}

// Every row is one run, so a pixel's span of k steps either way lies in another row's run
// exactly when the pixel lies k inside both its ends.
void NarrowFill(CPixelRun& fill, const CPixelRun& other, std::int64_t k)
{
    fill.begin = std::max(fill.begin, other.begin + k);
    fill.end = std::min(fill.end, other.end - k);
}
} // namespace

CPixelRun EllipseRowRun(int left, int top, int right, int bottom, std::int64_t row)
{
    const std::int64_t w = std::int64_t{right} - left;
    const std::int64_t h = std::int64_t{bottom} - top;
    if (w <= 0 || h <= 0 || row < top || row >= bottom)
        return {0, 0};

    // In doubled coordinates the centre of pixel (px, py) is (2px + 1, 2py + 1) and the
    // ellipse's centre is (left + right, top + bottom), its semi-axes w and h. The pixel is
    // covered when kx^2 h^2 + ky^2 w^2 <= w^2 h^2, kx and ky being the doubled offsets.
    const std::int64_t ky = 2 * row + 1 - (std::int64_t{top} + bottom);
    const UInt128 limit = static_cast<UInt128>(w) * static_cast<UInt128>(w) *
                          static_cast<UInt128>(h - ky) * static_cast<UInt128>(h + ky);
    // Within one of the answer for every box; the exact test settles the rest.
    const double ratio = static_cast<double>(ky) / static_cast<double>(h);
    const double estimate = static_cast<double>(w) * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
    const std::int64_t k = LargestHalfWidth(w, h, limit, estimate);

    // |2px + 1 - (left + right)| <= k; the shifts are floor divisions by two.
    const std::int64_t centre = std::int64_t{left} + right;
    return {(centre - k) >> 1, ((centre - 1 + k) >> 1) + 1};
}

CEllipseRow EllipseRowAmong(const CPixelRun* runs, int rim)
{
    const CPixelRun& run = runs[rim];
    CPixelRun fill{run.begin + rim, run.end - rim};
    for (int dy = 1; dy <= rim; ++dy)
    {
        NarrowFill(fill, runs[rim - dy], rim - dy);
        NarrowFill(fill, runs[rim + dy], rim - dy);
    }
    return {run, fill};
}

CEllipseRow EllipseRow(int left, int top, int right, int bottom, std::int64_t row, int rim)
{
    const CPixelRun run = EllipseRowRun(left, top, right, bottom, row);
    CPixelRun fill{run.begin + rim, run.end - rim};
    for (int dy = 1; dy <= rim; ++dy)
    {
        NarrowFill(fill, EllipseRowRun(left, top, right, bottom, row - dy), rim - dy);
        NarrowFill(fill, EllipseRowRun(left, top, right, bottom, row + dy), rim - dy);
    }
    return {run, fill};
}
