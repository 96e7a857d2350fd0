// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "RasterSurface.h"

namespace
{
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xffffff, kPaint = 0x00336699;

// Every pixel of the surface holds what `expected` says.
void ExpectPixels(const CRasterSurface& surface,
                  const std::function<std::uint32_t(int, int)>& expected)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            ASSERT_EQ(surface.ColourAt(x, y), expected(x, y)) << "at (" << x << ", " << y << ")";
}

TEST(RasterSurface, PixelsAreQtRgb32)
{
    CRasterSurface surface(3, 2);
    EXPECT_EQ(surface.Pixels()[0], 0xff000000u);   // starts black
    surface.FillSolidRect(1, 1, 1, 1, 0x00332211); // blue 0x33, green 0x22, red 0x11
    EXPECT_EQ(surface.Pixels()[1 * 3 + 1], 0xff112233u);
    EXPECT_EQ(surface.ColourAt(1, 1), 0x00332211u);
}

TEST(RasterSurface, FillSolidRectCoversItsBoxClippedAtEverySide)
{
    const struct
    {
        int x, y, cx, cy;
    } cases[] = {
        {2, 3, 4, 5},
        {-3, 2, 5, 3},
        {8, 2, 5, 3},
        {2, -4, 3, 6},
        {2, 8, 3, 6},
        {-5, -5, 30, 30},
        {5, 5, 0, 3},
        {5, 5, 3, -2},
        {5, 5, -3, 2},
        {10, 0, 1, 1},
        {0, 12, 1, 1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {-1, -1, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy);
        CRasterSurface surface(10, 12);
        surface.FillSolidRect(c.x, c.y, c.cx, c.cy, kPaint);
        ExpectPixels(surface,
                     [&](int x, int y)
                     {
                         const bool inside = x >= c.x && x < std::int64_t{c.x} + c.cx && y >= c.y &&
                                             y < std::int64_t{c.y} + c.cy;
                         return inside ? kPaint : kBlack;
                     });
    }
}

// What the ellipse inscribed in a box covers, one pixel at a time: pixel centres inside or on
// the ellipse, the rim being the covered pixels with an uncovered pixel up to `rim` steps
// away (a four-neighbour for a rim of 1).
bool Covers(int l, int t, int r, int b, int x, int y)
{
    const std::int64_t w = r - l, h = b - t;
    if (w <= 0 || h <= 0)
        return false;
    const std::int64_t kx = 2 * x + 1 - (l + r), ky = 2 * y + 1 - (t + b);
    return kx * kx * h * h + ky * ky * w * w <= w * w * h * h;
}

std::uint32_t EllipsePixel(int l, int t, int r, int b, int x, int y, int rim)
{
    if (!Covers(l, t, r, b, x, y))
        return kBlack;
    for (int dy = -rim; dy <= rim; ++dy)
        for (int dx = std::abs(dy) - rim; dx <= rim - std::abs(dy); ++dx)
            if (!Covers(l, t, r, b, x + dx, y + dy))
                return kWhite;
    return kPaint;
}

TEST(RasterSurface, EllipseFillsAndRimsTheInscribedShape)
{
    const struct
    {
        int l, t, r, b, rim;
    } cases[] = {
        {7, 7, 13, 13, 1},  // the smallest circle the renderer draws, r = 3
        {2, 1, 22, 21, 1},  // r = 10
        {3, 5, 28, 12, 1},  // wide
        {10, 0, 15, 24, 1}, // tall, odd width
        {5, 5, 6, 6, 1},
        {5, 5, 7, 7, 1},
        {4, 9, 5, 14, 1}, // one and two pixels across
        {-6, 4, 6, 16, 1},
        {20, 4, 34, 16, 1},
        {8, -7, 20, 5, 1},
        {8, 15, 20, 27, 1},    // off each side
        {-40, -40, 70, 70, 1}, // larger than the surface
        {9, 9, 9, 15, 1},
        {9, 9, 3, 15, 1}, // empty and inverted
        // Rims of high-density screens, up to wider than the box; below 1 is 1.
        {2, 1, 22, 21, 2},
        {3, 5, 28, 12, 3},
        {7, 7, 13, 13, 4},
        {-6, 4, 6, 16, 2},
        {5, 5, 7, 7, 9},
        {2, 1, 22, 21, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.l << ", " << c.t << ", " << c.r << ", " << c.b << " rim " << c.rim);
        CRasterSurface surface(25, 22);
        surface.Ellipse(c.l, c.t, c.r, c.b, kPaint, kWhite, c.rim);
        ExpectPixels(surface, [&](int x, int y)
                     { return EllipsePixel(c.l, c.t, c.r, c.b, x, y, std::max(c.rim, 1)); });
    }
}

TEST(RasterSurface, CircleHasAClosedRimAroundItsFill)
{
    // The r = 3 circle of the renderer: rows 4, 6, 6, 6, 6, 4 wide, filled inside a rim.
    CRasterSurface surface(6, 6);
    surface.Ellipse(0, 0, 6, 6, kPaint, kWhite, 1);
    const char* rows[] = {".####.", "#    #", "#    #", "#    #", "#    #", ".####."};
    ExpectPixels(surface,
                 [&](int x, int y)
                 {
                     const char c = rows[y][x];
                     return c == '.' ? kBlack : c == '#' ? kWhite : kPaint;
                 });
}

TEST(RasterSurface, HugeEllipseStaysExact)
{
    // A box billions of pixels wide still gives the exact edge where it crosses the surface.
    const int l = -2000000000, r = 2000000000, t = 0, b = 40;
    CRasterSurface surface(16, 40);
    surface.Ellipse(l, t, r, b, kPaint, kWhite, 1);
    ExpectPixels(surface,
                 [&](int, int y)
                 {
                     // Near the middle of so wide an ellipse only the top and bottom rows are rim.
                     const bool inside = y >= 0 && y < 40;
                     return !inside ? kBlack : (y == 0 || y == 39) ? kWhite : kPaint;
                 });
}
} // namespace
