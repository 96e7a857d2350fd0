// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RasterSpritePainter.h"
#include "Surface.h"

// A surface over a 32-bit pixel buffer, the back buffer the window shows. The buffer holds
// 0xffRRGGBB row by row, width pixels to a row, so Qt can wrap it as QImage::Format_RGB32
// without a copy; colours arrive as 0x00BBGGRR and are converted here only. Starts black.
class CRasterSurface : public CSurface
{
public:
    CRasterSurface(int width, int height); // negative sizes give an empty surface

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::uint32_t* Pixels() const { return m_pixels.data(); }
    // For drawing over the picture in place, such as the view's overlay.
    std::uint32_t* Pixels() { return m_pixels.data(); }
    // The colour at (x, y) back as 0x00BBGGRR; x and y must lie on the surface.
    std::uint32_t ColourAt(int x, int y) const;

    bool KeepsPixelsOnly() const override { return true; }
    void FillSolidRect(int x, int y, int cx, int cy, std::uint32_t colour) override;
    // Covers the pixels whose centres lie inside or on the inscribed ellipse; the rim is each
    // covered pixel with an uncovered pixel up to `rim` steps away (left, right, up or down,
    // in any mix), the fill the rest. A rim of 1 is each pixel with an uncovered neighbour.
    void Ellipse(int left, int top, int right, int bottom, std::uint32_t fill,
                 std::uint32_t outline, int rim) override;
    // Paints front to back, each pixel once, skipping what nearer sprites already cover;
    // large batches are split into two bands of rows painted side by side.
    void PaintSprites(const CSprite* sprites, std::size_t count, ESpriteShape shape,
                      int edge) override;

    static std::uint32_t ToPixel(std::uint32_t colour);

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
    CRasterSpritePainter m_bands[2];
};
