// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RefRenderer.h"

#include "TickCount.h"

#include <cmath>
#include <set>
#include <tuple>

namespace
{
void HalfSizes(const CSlide& slide, int& hx, int& hy, int& hz)
{
    int sizeX, sizeY, sizeZ;
    slide.GetDimensions(sizeX, sizeY, sizeZ);
    hx = sizeX / 2;
    hy = sizeY / 2;
    hz = sizeZ / 2;
    if (hx < 1)
        hx = 1;
    if (hy < 1)
        hy = 1;
    if (hz < 1)
        hz = 1;
}

int ColourIndex(int rank, int count)
{
    int index = static_cast<int>(static_cast<double>(rank) / count * 500.0);
    if (index < 0)
        index = 0;
    if (index > 499)
        index = 499;
    return index;
}

// Whether the value truncates to an int without overflow; then it is stored in `out`.
bool Truncate(double v, int& out)
{
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return false;
    out = static_cast<int>(v);
    return true;
}
} // namespace

CRefRenderer::CRefRenderer(EWindow window) : m_window(window)
{
    for (int i = 0; i < 360; ++i)
    {
        m_cos[i] = std::cos(i * 0.017453292519943295);
        m_sin[i] = std::sin(i * 0.017453292519943295);
    }
    BuildGradient(0, 0);
}

void CRefRenderer::BuildGradient(std::uint32_t farColor, std::uint32_t nearColor)
{
    const int r1 = farColor & 0xff, g1 = farColor >> 8 & 0xff, b1 = farColor >> 16 & 0xff;
    const int r2 = nearColor & 0xff, g2 = nearColor >> 8 & 0xff, b2 = nearColor >> 16 & 0xff;
    const double stepR = (r2 - r1) * 0.002, stepG = (g2 - g1) * 0.002, stepB = (b2 - b1) * 0.002;
    double r = r1, g = g1, b = b1;
    for (int i = 0; i < 500; ++i)
    {
        m_gradient[i] = static_cast<std::uint32_t>(static_cast<int>(b)) << 16 |
                        static_cast<std::uint32_t>(static_cast<int>(g)) << 8 |
                        static_cast<std::uint32_t>(static_cast<int>(r));
        r += stepR;
        g += stepG;
        b += stepB;
    }
}

std::uint32_t CRefRenderer::RenderSlide(CSlide& slide, const CRenderParams& params,
                                        CSurface& surface)
{
    return m_window == EWindow::Fixed1000 ? RenderFixed1000(slide, params, surface)
                                          : RenderClient(slide, params, surface);
}

void CRefRenderer::Rotate(const CRenderParams& params, double& X, double& Y, double& Z) const
{
    if (params.angleX != 0)
    {
        const double c = m_cos[params.angleX], s = m_sin[params.angleX];
        const double nx = X * c + Z * s, nz = Z * c - X * s;
        X = nx;
        Z = nz;
    }
    if (params.angleY != 0)
    {
        const double c = m_cos[params.angleY], s = m_sin[params.angleY];
        const double ny = Y * c - Z * s, nz = Z * c + Y * s;
        Y = ny;
        Z = nz;
    }
}

void CRefRenderer::Paint(CSurface& surface, int drawStyle, int px, int py, int r,
                         std::uint32_t colour, int edge) const
{
    const int side = 2 * r;
    switch (drawStyle)
    {
    case 0:
        surface.Ellipse(px - r, py - r, px + r, py + r, colour, 0, edge);
        break;
    case 1:
        surface.Ellipse(px - r, py - r, px + r, py + r, colour, colour, edge);
        break;
    case 2:
        surface.FillSolidRect(px - side, py - side, side, side, 0);
        surface.FillSolidRect(px - side + edge, py - side + edge, side - edge, side - edge, colour);
        break;
    default:
        surface.FillSolidRect(px - side, py - side, side, side, colour);
        break;
    }
}

std::uint32_t CRefRenderer::RenderFixed1000(CSlide& slide, const CRenderParams& params,
                                            CSurface& surface)
{
    const std::uint32_t start = GetTickCount();
    const int w = params.width, h = params.height;
    surface.FillSolidRect(0, 0, w, h, 0);
    slide.ResetCursor();
    int hx, hy, hz;
    HalfSizes(slide, hx, hy, hz);

    std::set<std::int32_t> keys;
    int x, y, z;
    while (slide.NextCell(x, y, z))
    {
        double X = x - hx, Y = y - hy, Z = z - hz;
        Rotate(params, X, Y, Z);
        const int sx = static_cast<int>(X * params.zoom + w / 2);
        const int sy = static_cast<int>(Y * params.zoom + h / 2);
        const int d = static_cast<int>(Z * params.zoom + h / 2);
        if (sx >= 0 && sx <= 1000 && sy >= 0 && sy <= 1000 && d >= 0 && d <= 1000)
            keys.insert(d * (1 << 20) + sy * (1 << 10) + sx);
    }

    const int count = static_cast<int>(keys.size());
    int rank = 0;
    for (const std::int32_t key : keys)
    {
        const int px = key & 0x3FF, py = key >> 10 & 0x3FF, d = key >> 20 & 0x3FF;
        const std::uint32_t colour = m_gradient[ColourIndex(rank, count)];
        ++rank;
        int size = static_cast<int>(d * 0.04 + params.zoom * 0.5);
        if (size < 5)
            size = 5;
        if (size > 80)
            size = 80;
        Paint(surface, params.drawStyle, px, py, (size + 1) / 2, colour, 1);
    }
    return GetTickCount() - start;
}

std::uint32_t CRefRenderer::RenderClient(CSlide& slide, const CRenderParams& params,
                                         CSurface& surface)
{
    const std::uint32_t start = GetTickCount();
    const int w = params.width, h = params.height;
    surface.FillSolidRect(0, 0, w, h, 0);
    slide.ResetCursor();
    int hx, hy, hz;
    HalfSizes(slide, hx, hy, hz);

    double ratio = params.pixelRatio;
    if (!(ratio >= 1.0))
        ratio = 1.0;
    if (ratio > 16.0)
        ratio = 16.0;
    const int limit = static_cast<int>(1000 * ratio);
    const bool small = w <= limit && h <= limit;
    // Rims and edges one logical pixel wide.
    int edge = static_cast<int>(ratio + 0.5);
    if (edge < 1)
        edge = 1;
    const int maxX = small ? limit : std::min(std::max(limit, w), 65535);
    const int maxY = small ? limit : std::min(std::max(limit, h), 65535);

    std::set<std::tuple<int, int, int>> keys; // depth, y, x
    int x, y, z;
    while (slide.NextCell(x, y, z))
    {
        double X = x - hx, Y = y - hy, Z = z - hz;
        Rotate(params, X, Y, Z);
        int sx, sy, d;
        if (!Truncate(X * params.zoom + w / 2, sx) || !Truncate(Y * params.zoom + h / 2, sy) ||
            !Truncate(Z * params.zoom + h / 2, d))
            continue;
        if (sx >= 0 && sx <= maxX && sy >= 0 && sy <= maxY && (!small || (d >= 0 && d <= limit)))
            keys.insert({d, sy, sx});
    }

    const int count = static_cast<int>(keys.size());
    int rank = 0;
    for (const auto& [d, py, px] : keys)
    {
        const std::uint32_t colour = m_gradient[ColourIndex(rank, count)];
        ++rank;
        // The size in logical pixels, the radius back in pixels.
        double size = (d * 0.04 + params.zoom * 0.5) / ratio;
        if (!(size >= 5))
            size = 5;
        if (size > 80)
            size = 80;
        const int r = static_cast<int>((static_cast<int>(size) + 1) / 2 * ratio);
        Paint(surface, params.drawStyle, px, py, r, colour, edge);
    }
    return GetTickCount() - start;
}
