#include "Surface.h"

void CSurface::PaintSprites(const CSprite* sprites, std::size_t count, ESpriteShape shape)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const CSprite& s = sprites[i];
        const int side = 2 * s.r;
        switch (shape)
        {
        case ESpriteShape::RimmedCircle:
            Ellipse(s.x - s.r, s.y - s.r, s.x + s.r, s.y + s.r, s.colour, 0);
            break;
        case ESpriteShape::Circle:
            Ellipse(s.x - s.r, s.y - s.r, s.x + s.r, s.y + s.r, s.colour, s.colour);
            break;
        case ESpriteShape::EdgedSquare:
            FillSolidRect(s.x - side, s.y - side, side, side, 0);
            FillSolidRect(s.x - side + 1, s.y - side + 1, side - 1, side - 1, s.colour);
            break;
        case ESpriteShape::Square:
            FillSolidRect(s.x - side, s.y - side, side, side, s.colour);
            break;
        }
    }
}
