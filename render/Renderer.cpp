#include "Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "RendererParallel.h"

namespace
{
constexpr double kDegree = 0.017453292519943295;
constexpr int kWindow = 1000;        // screen x, screen y and depth each lie in 0..1000
constexpr std::size_t kBatch = 1024; // cells projected at a time
// Marks a cell outside the window; no key reaches depth 1023.
constexpr std::uint32_t kOutside = 0x3FFFFFFF;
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
// test comes first so that no out-of-range value is ever converted. Bitwise, not
// short-circuit, so the projection loop stays free of branches.
bool InWindow(double v)
{
    return (v > -1.0) & (v < kWindow + 1.0);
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
std::size_t CRenderer::Project(const CellKey* cells, std::size_t count, std::uint32_t* keys,
                               std::uint32_t* depths) const
{
    const CProjection p = m_projection;
    std::uint32_t batch[kBatch];
    // Neighbouring cells share depths: four interleaved counts keep the increments of one
    // depth from waiting on each other.
    std::uint32_t counts[4][CKeySort::kDepths] = {};
    std::size_t kept = 0;
    for (std::size_t first = 0; first < count; first += kBatch)
    {
        const std::size_t n = std::min(kBatch, count - first);
        // A plain loop over the batch that the compiler turns into vector code.
        for (std::size_t i = 0; i < n; ++i)
        {
            const CellKey cell = cells[first + i];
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
            const bool inside = InWindow(screenX) & InWindow(screenY) & InWindow(depth);
            // Only values inside the window are converted.
            const int ix = static_cast<int>(inside ? screenX : 0.0);
            const int iy = static_cast<int>(inside ? screenY : 0.0);
            const int id = static_cast<int>(inside ? depth : 0.0);
            batch[i] = inside ? static_cast<std::uint32_t>(id << 20 | iy << 10 | ix) : kOutside;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t key = batch[i];
            keys[kept] = key;
            kept += key != kOutside;
            ++counts[i % 4][key >> 20];
        }
    }
    for (int d = 0; d < CKeySort::kDepths; ++d)
        depths[d] = counts[0][d] + counts[1][d] + counts[2][d] + counts[3][d];
    // The outside marker counted at a depth no key reaches.
    depths[kOutside >> 20] = 0;
    return kept;
}

void CRenderer::ProjectAll(int angleX, int angleY, int parts)
{
    // An angle of 0 skips its rotation.
    auto project =
        angleX != 0
            ? (angleY != 0 ? &CRenderer::Project<true, true> : &CRenderer::Project<true, false>)
            : (angleY != 0 ? &CRenderer::Project<false, true> : &CRenderer::Project<false, false>);
    const std::size_t n = m_cells.size();
    ForEachPart(parts,
                [&](int part)
                {
                    CKeySort::CPart& out = m_parts[part];
                    out.begin = part == 0 ? 0 : n / 2;
                    const std::size_t end = part == 0 && parts == 2 ? n / 2 : n;
                    out.depths.fill(0);
                    out.count = (this->*project)(m_cells.data() + out.begin, end - out.begin,
                                                 m_keys.data() + out.begin, out.depths.data());
                });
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

    // The whole walk first, so that two threads can share the projection.
    m_cells.resize(std::max<std::size_t>(slide.GetCellCount(), kBatch));
    std::size_t walked = 0;
    for (std::size_t n;
         (n = slide.NextCells(m_cells.data() + walked, m_cells.size() - walked)) != 0;)
    {
        walked += n;
        if (walked == m_cells.size())
            m_cells.resize(2 * walked);
    }
    m_cells.resize(walked);
    m_keys.resize(walked);

    const int parts = PartsFor(walked);
    ProjectAll(angleX, angleY, parts);
    m_keys.resize(m_sort.Run(m_keys, m_parts, parts));
    return m_keys;
}

void CRenderer::BuildSprites(std::size_t first, std::size_t last)
{
    const double count = static_cast<double>(m_keys.size());
    for (std::size_t rank = first; rank < last; ++rank)
    {
        const std::uint32_t key = m_keys[rank];
        const int index = static_cast<int>(static_cast<double>(rank) / count * 500.0);
        m_sprites[rank] = {static_cast<std::int32_t>(key & 0x3FF),
                           static_cast<std::int32_t>(key >> 10 & 0x3FF), m_radius[key >> 20],
                           m_gradient[std::min(index, kGradientSize - 1)]};
    }
}

std::uint32_t CRenderer::RenderSlide(CSlide& slide, const CRenderParams& params, CSurface& surface)
{
    const std::uint32_t start = TickCount();
    surface.FillSolidRect(0, 0, params.width, params.height, 0);
    const std::vector<std::uint32_t>& keys = CollectKeys(slide, params);

    for (int d = 0; d <= kWindow; ++d)
        m_radius[d] = (CellSize(d, params.zoom) + 1) / 2;

    // The gradient runs over the painting order of the distinct keys, not over the depths.
    const std::size_t count = keys.size();
    m_sprites.resize(count);
    const int parts = PartsFor(count);
    ForEachPart(parts,
                [&](int part)
                {
                    const std::size_t first = part == 0 ? 0 : count / 2;
                    const std::size_t last = part == 0 && parts == 2 ? count / 2 : count;
                    BuildSprites(first, last);
                });
    surface.PaintSprites(m_sprites.data(), count, ShapeOf(params.cellType));
    return TickCount() - start;
}
