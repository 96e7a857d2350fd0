// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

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
    // How much of the picture is kept.
    enum class EWindow
    {
        // x, y and depth in 0..1000 (scaled by the pixel ratio) for a client area within it;
        // beyond it x and y up to the client's size, and any depth.
        Client,
        // x, y and depth in 0..1000 whatever the client area, packed 10 bits each: the
        // picture before client areas above 1000 pixels were painted whole.
        Fixed1000,
    };

    explicit CRefRenderer(EWindow window = EWindow::Client);

    void BuildGradient(std::uint32_t farColor, std::uint32_t nearColor);
    std::uint32_t GradientAt(int index) const { return m_gradient[index]; }

    // Returns the render time in whole milliseconds.
    std::uint32_t RenderSlide(CSlide& slide, const CRenderParams& params, CSurface& surface);

private:
    std::uint32_t RenderFixed1000(CSlide& slide, const CRenderParams& params, CSurface& surface);
    std::uint32_t RenderClient(CSlide& slide, const CRenderParams& params, CSurface& surface);
    void Rotate(const CRenderParams& params, double& X, double& Y, double& Z) const;
    void Paint(CSurface& surface, int drawStyle, int px, int py, int r, std::uint32_t colour,
               int edge) const;

    EWindow m_window;
    double m_cos[360];
    double m_sin[360];
    std::uint32_t m_gradient[500];
};
