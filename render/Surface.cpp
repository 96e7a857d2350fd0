// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Surface.h"

#include <algorithm>

void CSurface::PaintSprites(const CSprite* sprites, std::size_t count, ESpriteShape shape, int edge)
{
    edge = std::max(edge, 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        const CSprite& s = sprites[i];
        const int side = 2 * s.r;
        switch (shape)
        {
        case ESpriteShape::RimmedCircle:
            Ellipse(s.x - s.r, s.y - s.r, s.x + s.r, s.y + s.r, s.colour, 0, edge);
            break;
        case ESpriteShape::Circle:
            Ellipse(s.x - s.r, s.y - s.r, s.x + s.r, s.y + s.r, s.colour, s.colour, edge);
            break;
        case ESpriteShape::EdgedSquare:
            FillSolidRect(s.x - side, s.y - side, side, side, 0);
            FillSolidRect(s.x - side + edge, s.y - side + edge, side - edge, side - edge, s.colour);
            break;
        case ESpriteShape::Square:
            FillSolidRect(s.x - side, s.y - side, side, side, s.colour);
            break;
        }
    }
}
