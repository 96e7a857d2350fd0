#include "view/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "view/RendererSort.h"

namespace
{
constexpr double kDegree = 0.017453292519943295;
constexpr int kWindow = 1000;        // screen x, screen y and depth each lie in 0..1000
constexpr std::size_t kBatch = 4096; // cells fetched from the slide at a time
constexpr int kMinSize = 5, kMaxSize = 80;

// A 32-bit millisecond tick counter that wraps, read from the steady clock.
std::uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Angles beyond 0..359 wrap instead of reading past the tables.
int WrapDegrees(int angle)
{
    return (angle % 360 + 360) % 360;
}

// Truncated toward zero, the value lies in 0..1000 exactly when it lies in (-1, 1001); the
// test comes first so that no out-of-range value is ever converted.
bool InWindow(double v)
{
    return v > -1.0 && v < kWindow + 1.0;
}

// The size of a cell at depth d, truncated and clamped to 5..80 without converting values
// beyond the int range.
int CellSize(int depth, double zoom)
{
    const double size = depth * 0.04 + zoom * 0.5;
    if (!(size >= kMinSize))
        return kMinSize;
    if (size >= kMaxSize)
        return kMaxSize;
    return static_cast<int>(size);
}

ESpriteShape ShapeOf(int cellType)
{
    switch (cellType)
    {
    case CELLTYPE_CIRCLES:
        return ESpriteShape::RimmedCircle;
    case CELLTYPE_CIRCLES_NO_OUTLINE:
        return ESpriteShape::Circle;
    case CELLTYPE_SQUARES:
        return ESpriteShape::EdgedSquare;
    default:
        return ESpriteShape::Square;
    }
}
} // namespace

CRenderer::CRenderer()
{
    for (int i = 0; i < 360; ++i)
    {
        m_cos[i] = std::cos(i * kDegree);
        m_sin[i] = std::sin(i * kDegree);
    }
    BuildGradient(0, 0);
}

void CRenderer::BuildGradient(std::uint32_t color1, std::uint32_t color2)
{
    double value[3], step[3];
    for (int c = 0; c < 3; ++c)
    {
        const int from = color1 >> (8 * c) & 0xff, to = color2 >> (8 * c) & 0xff;
        value[c] = from;
        step[c] = (to - from) * 0.002;
    }
    // Repeated addition, as the running values drift: not from + i * step.
    for (int i = 0; i < kGradientSize; ++i)
    {
        m_gradient[i] = static_cast<std::uint32_t>(value[0]) |
                        static_cast<std::uint32_t>(value[1]) << 8 |
                        static_cast<std::uint32_t>(value[2]) << 16;
        for (int c = 0; c < 3; ++c)
            value[c] += step[c];
    }
}

std::uint32_t CRenderer::GradientAt(int index) const
{
    return m_gradient[std::clamp(index, 0, kGradientSize - 1)];
}

template <bool TurnX, bool TiltY>
void CRenderer::ProjectBatch(const CellKey* cells, std::size_t count)
{
    const CProjection p = m_projection;
    const std::size_t base = m_keys.size();
    m_keys.resize(base + count);
    std::uint32_t* out = m_keys.data() + base;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const CellKey cell = cells[i];
        double x = (cell & 0x3FF) - p.hx;
        double y = (cell >> 10 & 0x3FF) - p.hy;
        double z = (cell >> 20 & 0x3FF) - p.hz;
        if constexpr (TurnX)
        {
            const double nx = x * p.cx + z * p.sx;
            z = z * p.cx - x * p.sx;
            x = nx;
        }
        if constexpr (TiltY)
        {
            const double ny = y * p.cy - z * p.sy;
            z = z * p.cy + y * p.sy;
            y = ny;
        }
        const double screenX = x * p.zoom + p.halfWidth;
        const double screenY = y * p.zoom + p.halfHeight;
        const double depth = z * p.zoom + p.halfHeight;
        const bool inside = InWindow(screenX) && InWindow(screenY) && InWindow(depth);
        // Written either way, kept only when inside: no branch in the loop.
        out[kept] = inside ? static_cast<std::uint32_t>(depth) << 20 |
                                 static_cast<std::uint32_t>(screenY) << 10 |
                                 static_cast<std::uint32_t>(screenX)
                           : 0;
        kept += inside;
    }
    m_keys.resize(base + kept);
}

const std::vector<std::uint32_t>& CRenderer::CollectKeys(CSlide& slide, const CRenderParams& params)
{
    slide.ResetCursor();
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    slide.GetDimensions(sizeX, sizeY, sizeZ);
    const int angleX = WrapDegrees(params.angleX), angleY = WrapDegrees(params.angleY);
    m_projection = {static_cast<double>(std::max(sizeX / 2, 1)),
                    static_cast<double>(std::max(sizeY / 2, 1)),
                    static_cast<double>(std::max(sizeZ / 2, 1)),
                    m_cos[angleX],
                    m_sin[angleX],
                    m_cos[angleY],
                    m_sin[angleY],
                    params.zoom,
                    static_cast<double>(params.width / 2),
                    static_cast<double>(params.height / 2)};

    // An angle of 0 skips its rotation.
    auto project = angleX != 0 ? (angleY != 0 ? &CRenderer::ProjectBatch<true, true>
                                              : &CRenderer::ProjectBatch<true, false>)
                               : (angleY != 0 ? &CRenderer::ProjectBatch<false, true>
                                              : &CRenderer::ProjectBatch<false, false>);
    m_keys.clear();
    m_keys.reserve(slide.GetCellCount());
    CellKey cells[kBatch];
    for (std::size_t n; (n = slide.NextCells(cells, kBatch)) != 0;)
        (this->*project)(cells, n);
    SortUniqueKeys(m_keys, m_scratch);
    return m_keys;
}

std::uint32_t CRenderer::RenderSlide(CSlide& slide, const CRenderParams& params, CSurface& surface)
{
    const std::uint32_t start = TickCount();
    surface.FillSolidRect(0, 0, params.width, params.height, 0);
    const std::vector<std::uint32_t>& keys = CollectKeys(slide, params);

    int radius[kWindow + 1];
    for (int d = 0; d <= kWindow; ++d)
        radius[d] = (CellSize(d, params.zoom) + 1) / 2;

    // The gradient runs over the painting order of the distinct keys, not over the depths.
    const std::size_t count = keys.size();
    m_sprites.resize(count);
    for (std::size_t rank = 0; rank < count; ++rank)
    {
        const std::uint32_t key = keys[rank];
        const int index = static_cast<int>(static_cast<double>(rank) / count * 500.0);
        m_sprites[rank] = {static_cast<std::int32_t>(key & 0x3FF),
                           static_cast<std::int32_t>(key >> 10 & 0x3FF), radius[key >> 20],
                           m_gradient[std::min(index, kGradientSize - 1)]};
    }
    surface.PaintSprites(m_sprites.data(), count, ShapeOf(params.cellType));
    return TickCount() - start;
}
