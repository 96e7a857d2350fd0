// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PicturePainter.h"

#include "RasterSurface.h"
#include "RunOptions.h"

CPicturePainter::CPicturePainter(const CRunOptions& options)
{
    m_renderer.BuildGradient(options.farColor, options.nearColor);
    m_params.angleX = options.angleX;
    m_params.angleY = options.angleY;
    m_params.zoom = options.zoom;
    m_params.width = options.imageWidth;
    m_params.height = options.imageHeight;
    m_params.drawStyle = options.style;
}

void CPicturePainter::Paint(CSlide& slide, CRasterSurface& surface)
{
    m_renderer.RenderSlide(slide, m_params, surface);
}
