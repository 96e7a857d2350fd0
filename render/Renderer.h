#pragma once

#include <cstdint>
#include <vector>

#include "DrawStyle.h"
#include "RendererSort.h"
#include "Slide.h"
#include "Surface.h"

struct CRenderParams
{
    int angleX; // whole degrees, turn about the vertical screen axis
    int angleY; // whole degrees, tilt about the horizontal screen axis
    double zoom;
    int width; // client area in pixels
    int height;
    int cellType;
};

// Turns the live cells of a slide into one picture: rotated about two axes, projected onto
// the client area, sorted by depth and painted back to front as circles or squares whose size
// grows with nearness and whose colour runs along a 500-step gradient.
class CRenderer
{
public:
    static constexpr int kGradientSize = 500;

    CRenderer(); // fills the tables

    void BuildGradient(std::uint32_t color1, std::uint32_t color2);
    std::uint32_t GradientAt(int index) const; // 0..499; other indices are clamped

    // Paints the whole picture into the surface and returns the time it took in whole ms.
    std::uint32_t RenderSlide(CSlide& slide, const CRenderParams& params, CSurface& surface);

    // The screen keys of the picture, depth << 20 | y << 10 | x, ascending and each once:
    // the cells that land in the 0..1000 window, in painting order.
    const std::vector<std::uint32_t>& CollectKeys(CSlide& slide, const CRenderParams& params);

private:
    // Projects cells into screen keys, keeping those inside the window; counts them by depth.
    template <bool TurnX, bool TiltY>
    std::size_t Project(const CellKey* cells, std::size_t count, std::uint32_t* keys,
                        std::uint32_t* depths) const;
    void ProjectAll(int angleX, int angleY, int parts);
    void BuildSprites(std::size_t first, std::size_t last);

    double m_cos[360];
    double m_sin[360];
    std::uint32_t m_gradient[kGradientSize];

    // One render's working set, kept to spare the allocations.
    struct CProjection
    {
        double hx, hy, hz;
        double cx, sx, cy, sy;
        double zoom, halfWidth, halfHeight;
    } m_projection{};
    std::vector<CellKey> m_cells;
    std::vector<std::uint32_t> m_keys;
    CKeySort::CPart m_parts[2];
    CKeySort m_sort;
    std::vector<CSprite> m_sprites;
    int m_radius[1001];
};
