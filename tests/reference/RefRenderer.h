#pragma once

#include <cstdint>

#include "Renderer.h"
#include "Slide.h"
#include "Surface.h"

// The plain renderer: every cell walked one at a time, an ordered set of screen keys for the
// depth sort, and one or two shape calls per painted cell. The oracle of the renderer's tests
// and the baseline of its benchmarks.
class CRefRenderer
{
public:
    CRefRenderer();

    void BuildGradient(std::uint32_t color1, std::uint32_t color2);
    std::uint32_t GradientAt(int index) const { return m_gradient[index]; }

    // Returns the render time in whole milliseconds.
    std::uint32_t RenderSlide(CSlide& slide, const CRenderParams& params, CSurface& surface);

private:
    double m_cos[360];
    double m_sin[360];
    std::uint32_t m_gradient[500];
};
