// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// One cell as the renderer hands it to a surface: the projected point, the radius and the
// colour (0x00BBGGRR). The renderer's points lie in 0..65535 and its radii in 3..40 times the
// pixel ratio; the shape calls below hold for any values whose boxes stay in the int range.
struct CSprite
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t r;
    std::uint32_t colour;
};

// The shapes a sprite can be drawn as, one for each draw style. `edge` is the width of the
// rim or of the black edge, 1 but on high-density screens.
enum class ESpriteShape
{
    RimmedCircle, // Ellipse(x - r, y - r, x + r, y + r, colour, black, edge)
    Circle,       // Ellipse(x - r, y - r, x + r, y + r, colour, colour, edge)
    EdgedSquare,  // a black square ending at (x, y) with a coloured square inset by edge at
                  // top left
    Square,       // FillSolidRect(x - 2r, y - 2r, 2r, 2r, colour)
};

// The drawing surface the renderer paints through. Colours are 0x00BBGGRR, red in the low
// byte. Every operation clips to the surface and ignores empty or inverted boxes.
class CSurface
{
public:
    virtual ~CSurface() = default;

    // Fills x..x+cx-1, y..y+cy-1 (right and bottom exclusive); clipped to the surface.
    virtual void FillSolidRect(int x, int y, int cx, int cy, std::uint32_t colour) = 0;
    // The ellipse inscribed in left..right-1, top..bottom-1, filled with `fill` and rimmed
    // `rim` pixels wide (at least 1) with `outline`.
    virtual void Ellipse(int left, int top, int right, int bottom, std::uint32_t fill,
                         std::uint32_t outline, int rim) = 0;

    // Whether only the pixels left at the end count, not the calls that made them; then the
    // renderer may leave out sprites that later ones cover whole.
    virtual bool KeepsPixelsOnly() const { return false; }

    // Paints the sprites in order, later ones over earlier ones. This form makes the shape's
    // calls above one sprite after the other; a surface may paint faster as long as its
    // pixels come out the same. Edges below 1 are taken as 1.
    virtual void PaintSprites(const CSprite* sprites, std::size_t count, ESpriteShape shape,
                              int edge);
};
