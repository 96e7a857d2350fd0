// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Renderer.h"

class CRasterSurface;
class CSlide;
struct CRunOptions;

// Paints a run's pictures as the window paints its back buffer, at the run's size, angles,
// zoom, style and colours.
class CPicturePainter
{
public:
    explicit CPicturePainter(const CRunOptions& options);

    void Paint(CSlide& slide, CRasterSurface& surface);

private:
    CRenderer m_renderer;
    CRenderParams m_params{};
};
