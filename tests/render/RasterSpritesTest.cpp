// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "EveryTarget.h"
#include "RasterSurface.h"
#include "RefRenderer.h"
#include "Renderer.h"
#include "SlideFixture.h"

namespace
{
const ESpriteShape kShapes[] = {ESpriteShape::RimmedCircle, ESpriteShape::Circle,
                                ESpriteShape::EdgedSquare, ESpriteShape::Square};

bool SamePixels(const CRasterSurface& a, const CRasterSurface& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Pixels(), b.Pixels(), sizeof(std::uint32_t) * a.Width() * a.Height()) == 0;
}

// Some earlier drawing the batch must paint over or leave alone.
void PaintBackground(CRasterSurface& surface)
{
    for (int i = 0; i < 8; ++i)
        surface.FillSolidRect(std::rand() % 400 - 50, std::rand() % 400 - 50, std::rand() % 200,
                              std::rand() % 200,
                              static_cast<std::uint32_t>(std::rand()) & 0xffffff);
}

std::vector<CSprite> RandomSprites(int count, int width, int height, int maxRadius)
{
    std::vector<CSprite> sprites(count);
    for (CSprite& s : sprites)
        s = {std::rand() % (width + 100) - 50, std::rand() % (height + 100) - 50,
             std::rand() % (maxRadius + 2) - 1, static_cast<std::uint32_t>(std::rand()) & 0xffffff};
    return sprites;
}

struct CBatchCase
{
    int width, height, count, maxRadius, edge;
};

// The surface's own batch painting leaves exactly the pixels of making the shape calls one
// after the other, the base class's way, on every instruction set.
TEST(RasterSprites, BatchEqualsTheCallsInOrder)
{
    const CBatchCase cases[] = {
        {1, 1, 20, 5, 1},        // a single pixel
        {37, 53, 400, 12, 1},    // edges off every word and tile boundary
        {200, 150, 3000, 45, 1}, // dense: most sprites hidden
        {130, 90, 60, 300, 1},   // radii beyond the shape cache, boxes beyond the surface
        {300, 301, 30000, 8, 1}, // enough to paint in two bands; odd height
        {120, 100, 800, 20, 2},  // rims and edges of high-density screens
        {90, 70, 300, 6, 5},     // edges as wide as the smaller shapes
        {130, 90, 60, 300, 3},   // wide edges beyond the shape cache
        {40, 40, 50, 10, 0},     // an edge below 1 is 1
    };
    std::srand(11);
    for (const CBatchCase& c : cases)
        for (const ESpriteShape shape : kShapes)
        {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << " count " << c.count << " shape "
                         << static_cast<int>(shape) << " edge " << c.edge);
            const std::vector<CSprite> sprites =
                RandomSprites(c.count, c.width, c.height, c.maxRadius);
            CRasterSurface background(c.width, c.height);
            PaintBackground(background);
            CRasterSurface calls = background;
            calls.CSurface::PaintSprites(sprites.data(), sprites.size(), shape, c.edge);
            ForEveryTarget(
                [&]
                {
                    CRasterSurface batch = background;
                    batch.PaintSprites(sprites.data(), sprites.size(), shape, c.edge);
                    EXPECT_TRUE(SamePixels(batch, calls));
                });
        }
}

// One surface painting batch after batch, the edge changing between them, paints each with
// the rows of its own edge.
TEST(RasterSprites, EachBatchTakesTheRowsOfItsEdge)
{
    std::srand(23);
    const std::vector<CSprite> sprites = RandomSprites(300, 160, 120, 10);
    for (const ESpriteShape shape : kShapes)
    {
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape));
        CRasterSurface batch(160, 120);
        for (const int edge : {1, 3, 1, 2, 2})
        {
            CRasterSurface calls(160, 120);
            batch.FillSolidRect(0, 0, 160, 120, 0);
            batch.PaintSprites(sprites.data(), sprites.size(), shape, edge);
            calls.CSurface::PaintSprites(sprites.data(), sprites.size(), shape, edge);
            EXPECT_TRUE(SamePixels(batch, calls)) << "edge " << edge;
        }
    }
}

TEST(RasterSprites, EdgedSquareHasABlackEdgeOnTopAndLeftOnly)
{
    // r = 3: a 6 x 6 square ending at (100, 100), its edge one or two pixels wide.
    for (const int width : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "edge " << width);
        CRasterSurface surface(110, 110);
        surface.FillSolidRect(0, 0, 110, 110, 0xffffff);
        const CSprite sprite{100, 100, 3, 0x00336699};
        surface.PaintSprites(&sprite, 1, ESpriteShape::EdgedSquare, width);
        for (int y = 90; y < 105; ++y)
            for (int x = 90; x < 105; ++x)
            {
                const bool inSquare = x >= 94 && x < 100 && y >= 94 && y < 100;
                const bool edge = inSquare && (x < 94 + width || y < 94 + width);
                const std::uint32_t expected = !inSquare ? 0xffffff : edge ? 0x000000 : 0x00336699;
                ASSERT_EQ(surface.ColourAt(x, y), expected) << "at (" << x << ", " << y << ")";
            }
    }
}

// The whole frame on a raster surface: the same pixels as the plain renderer's calls, on
// every instruction set.
TEST(RasterSprites, RenderedFrameEqualsThePlainRenderer)
{
    struct CFrameCase
    {
        int size, cells;
        CRenderParams params;
    };
    const CFrameCase cases[] = {
        {100, 4000, {140, 45, 14.0, 640, 480, CELLTYPE_CIRCLES}},
        {100, 4000, {0, 0, 5.0, 333, 251, CELLTYPE_CIRCLES_NO_OUTLINE}},
        {60, 4000, {30, 300, 9.0, 1100, 1050, CELLTYPE_SQUARES}},
        {100, 4000, {200, 10, 3.0, 500, 500, CELLTYPE_SQUARES_NO_OUTLINE}},
        {100, 30000, {10, 350, 3.0, 1920, 1080, CELLTYPE_CIRCLES}},
        {100, 30000, {100, 30, 4.0, 1280, 1600, CELLTYPE_SQUARES, 2.0}},
        {100, 30000, {0, 0, 2.0, 1000, 1000, CELLTYPE_SQUARES}},
    };
    CRefRenderer reference;
    reference.BuildGradient(0x00204080, 0x00ffe0c0);
    unsigned seed = 100;
    for (const CFrameCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.params.drawStyle);
        CSlide slide(c.size, c.size, c.size);
        FillRandomSlide(slide, ++seed, c.cells);
        CRasterSurface plain(c.params.width, c.params.height);
        reference.RenderSlide(slide, c.params, plain);
        ForEveryTarget(
            [&]
            {
                // A new renderer leaves out the sprites hidden on their points; the second
                // frame does so only where that paid in the first.
                CRenderer renderer;
                renderer.BuildGradient(0x00204080, 0x00ffe0c0);
                for (int frame = 0; frame < 2; ++frame)
                {
                    CRasterSurface fast(c.params.width, c.params.height);
                    renderer.RenderSlide(slide, c.params, fast);
                    EXPECT_TRUE(SamePixels(fast, plain)) << "frame " << frame;
                }
            });
    }

    // A dense block: enough visible cells for the two-band painting.
    CSlide block(40, 40, 40);
    block.EraseAll();
    for (int z = 5; z < 35; ++z)
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 35; ++x)
                block.AddCell(x, y, z, true);
    for (const int drawStyle : {CELLTYPE_CIRCLES, CELLTYPE_SQUARES})
    {
        CRenderer renderer;
        renderer.BuildGradient(0x00204080, 0x00ffe0c0);
        const CRenderParams params{30, 20, 6.0, 400, 380, drawStyle};
        CRasterSurface plain(params.width, params.height);
        reference.RenderSlide(block, params, plain);
        ForEveryTarget(
            [&]
            {
                CRasterSurface fast(params.width, params.height);
                renderer.RenderSlide(block, params, fast);
                EXPECT_TRUE(SamePixels(fast, plain)) << "block, style " << drawStyle;
            });
    }
}
} // namespace
