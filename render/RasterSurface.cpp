// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RasterSurface.h"

#include <algorithm>

#include "RasterEllipse.h"
#include "RendererParallel.h"

namespace
{
int ClampToInt(std::int64_t v, int lo, int hi)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
}
} // namespace

CRasterSurface::CRasterSurface(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * m_height, ToPixel(0))
{
}

std::uint32_t CRasterSurface::ToPixel(std::uint32_t colour)
{
    return 0xff000000u | (colour & 0xffu) << 16 | (colour & 0xff00u) | (colour >> 16 & 0xffu);
}

std::uint32_t CRasterSurface::ColourAt(int x, int y) const
{
    return ToPixel(m_pixels[static_cast<std::size_t>(y) * m_width + x]) & 0x00ffffffu;
}

void CRasterSurface::FillSolidRect(int x, int y, int cx, int cy, std::uint32_t colour)
{
    if (cx <= 0 || cy <= 0)
        return;
    const int x0 = ClampToInt(x, 0, m_width), x1 = ClampToInt(std::int64_t{x} + cx, 0, m_width);
    const int y0 = ClampToInt(y, 0, m_height), y1 = ClampToInt(std::int64_t{y} + cy, 0, m_height);
    if (x0 >= x1)
        return;
    const std::uint32_t pixel = ToPixel(colour);
    for (int row = y0; row < y1; ++row)
    {
        std::uint32_t* line = m_pixels.data() + static_cast<std::size_t>(row) * m_width;
        std::fill(line + x0, line + x1, pixel);
    }
}

void CRasterSurface::Ellipse(int left, int top, int right, int bottom, std::uint32_t fill,
                             std::uint32_t outline, int rim)
{
    // A rim as wide as the box is the whole ellipse; wider ones change nothing.
    const std::int64_t widest =
        std::max<std::int64_t>(1, std::min(std::int64_t{right} - left, std::int64_t{bottom} - top));
    rim =
        static_cast<int>(std::clamp<std::int64_t>(rim, 1, std::min<std::int64_t>(widest, 1 << 16)));
    const std::uint32_t fillPixel = ToPixel(fill), rimPixel = ToPixel(outline);
    const int y0 = ClampToInt(top, 0, m_height), y1 = ClampToInt(bottom, 0, m_height);
    // Each row's run is worked out once and kept for the rows around it.
    std::vector<CPixelRun> runs(2 * static_cast<std::size_t>(rim) + 1);
    for (int i = 0; i <= 2 * rim; ++i)
        runs[i] = EllipseRowRun(left, top, right, bottom, std::int64_t{y0} - rim + i);
    for (int row = y0; row < y1; ++row)
    {
        const CEllipseRow shape = EllipseRowAmong(runs.data(), rim);
        std::move(runs.begin() + 1, runs.end(), runs.begin());
        runs.back() = EllipseRowRun(left, top, right, bottom, std::int64_t{row} + rim + 1);
        const int b = ClampToInt(shape.run.begin, 0, m_width);
        const int e = ClampToInt(shape.run.end, 0, m_width);
        if (b >= e)
            continue;
        const int fb = ClampToInt(shape.fill.begin, b, e);
        const int fe = std::max(fb, ClampToInt(shape.fill.end, b, e));
        std::uint32_t* line = m_pixels.data() + static_cast<std::size_t>(row) * m_width;
        std::fill(line + b, line + fb, rimPixel);
        std::fill(line + fb, line + fe, fillPixel);
        std::fill(line + fe, line + e, rimPixel);
    }
}

void CRasterSurface::PaintSprites(const CSprite* sprites, std::size_t count, ESpriteShape shape,
                                  int edge)
{
    edge = std::max(edge, 1);
    CRasterCanvas canvas{m_pixels.data(), m_width, m_height};
    // Bands start on a multiple of eight rows so each keeps whole tiles of its own.
    const int split = (m_height / 2) & ~7;
    const int parts = split == 0 ? 1 : PartsFor(count);
    ForEachPart(parts,
                [&](int band)
                {
                    const int begin = band == 0 ? 0 : split;
                    const int end = parts == 1 || band == 1 ? m_height : split;
                    m_bands[band].Paint(canvas, begin, end, sprites, count, shape, edge);
                });
}
