#include "RefRenderer.h"

#include <chrono>
#include <cmath>
#include <set>

namespace
{
std::uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
} // namespace

CRefRenderer::CRefRenderer()
{
    for (int i = 0; i < 360; ++i)
    {
        m_cos[i] = std::cos(i * 0.017453292519943295);
        m_sin[i] = std::sin(i * 0.017453292519943295);
    }
    BuildGradient(0, 0);
}

void CRefRenderer::BuildGradient(std::uint32_t color1, std::uint32_t color2)
{
    const int r1 = color1 & 0xff, g1 = color1 >> 8 & 0xff, b1 = color1 >> 16 & 0xff;
    const int r2 = color2 & 0xff, g2 = color2 >> 8 & 0xff, b2 = color2 >> 16 & 0xff;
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
    const std::uint32_t start = TickCount();
    const int w = params.width, h = params.height;
    surface.FillSolidRect(0, 0, w, h, 0);
    slide.ResetCursor();

    int sizeX, sizeY, sizeZ;
    slide.GetDimensions(sizeX, sizeY, sizeZ);
    int hx = sizeX / 2, hy = sizeY / 2, hz = sizeZ / 2;
    if (hx < 1)
        hx = 1;
    if (hy < 1)
        hy = 1;
    if (hz < 1)
        hz = 1;

    std::set<std::int32_t> keys;
    int x, y, z;
    while (slide.NextCell(x, y, z))
    {
        double X = x - hx, Y = y - hy, Z = z - hz;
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
        int index = static_cast<int>(static_cast<double>(rank) / count * 500.0);
        if (index < 0)
            index = 0;
        if (index > 499)
            index = 499;
        const std::uint32_t colour = m_gradient[index];
        ++rank;

        int size = static_cast<int>(d * 0.04 + params.zoom * 0.5);
        if (size < 5)
            size = 5;
        if (size > 80)
            size = 80;
        const int r = (size + 1) / 2;
        const int side = 2 * r;
        switch (params.cellType)
        {
        case 0:
            surface.Ellipse(px - r, py - r, px + r, py + r, colour, 0);
            break;
        case 1:
            surface.Ellipse(px - r, py - r, px + r, py + r, colour, colour);
            break;
        case 2:
            surface.FillSolidRect(px - side, py - side, side, side, 0);
            surface.FillSolidRect(px - side + 1, py - side + 1, side - 1, side - 1, colour);
            break;
        default:
            surface.FillSolidRect(px - side, py - side, side, side, colour);
            break;
        }
    }
    return TickCount() - start;
}
