// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "EveryTarget.h"
#include "RecordingSurface.h"
#include "RefRenderer.h"
#include "Renderer.h"
#include "SlideFixture.h"

namespace
{
// Each instruction set the projection is built for and this processor runs paints exactly what
// the plain renderer paints: the same rounding everywhere (zooms whose products round), narrow
// and wide keys, each rotation skipped and applied, batches partly outside the window.
TEST(RendererTargets, EveryInstructionSetMatchesThePlainRenderer)
{
    const CRenderParams views[] = {
        {140, 45, 5.36, 1000, 1000, CELLTYPE_CIRCLES},
        {0, 300, 13.72, 700, 900, CELLTYPE_SQUARES},
        {77, 0, 2.04, 1920, 1080, CELLTYPE_SQUARES_NO_OUTLINE},
        {0, 0, 3.6, 990, 700, CELLTYPE_CIRCLES_NO_OUTLINE},
    };
    CSlide slide(200, 200, 200);
    FillRandomSlide(slide, 31, 60000);
    CRefRenderer reference;
    std::vector<std::vector<CRecordingSurface::CCall>> expected;
    for (const CRenderParams& params : views)
    {
        CRecordingSurface surface;
        reference.RenderSlide(slide, params, surface);
        expected.push_back(surface.m_calls);
    }
    ForEveryTarget(
        [&]
        {
            CRenderer renderer;
            for (std::size_t v = 0; v < std::size(views); ++v)
            {
                CRecordingSurface surface;
                renderer.RenderSlide(slide, views[v], surface);
                ASSERT_EQ(surface.m_calls.size(), expected[v].size()) << "view " << v;
                EXPECT_TRUE(surface.m_calls == expected[v]) << "view " << v;
            }
        });
}

// Each instruction set keeps exactly the keys of the points ProjectPoint gives, truncated, on
// views that keep every cell: pans of whole and part pixels, zooms below 1, narrow and wide
// keys, pixel ratio 2. The pan moves x and y by itself and leaves the depth.
TEST(RendererTargets, EveryInstructionSetKeepsTheProjectedPoints)
{
    const CRenderParams views[] = {
        {30, 20, 5.0, 800, 600, 0, 1.0, 37.5, -20.25},
        {200, 300, 0.5, 1000, 1000, 0, 1.0, -480.0, 410.0},
        {0, 0, 0.05, 640, 480, 0},
        {90, 0, 3.3, 1000, 1000, 0, 2.0, 600.75, 0.5},
        {140, 45, 12.0, 1600, 1200, 0, 1.0, 100.0, -50.0},
        {0, 90, 1.0, 1920, 1080, 0, 2.0, -900.0, -500.0},
    };
    CSlide slide(60, 50, 40);
    FillRandomSlide(slide, 47, 3000);
    std::vector<CCell> cells;
    slide.ResetCursor();
    for (CCell c; slide.NextCell(c.x, c.y, c.z);)
        cells.push_back(c);
    ASSERT_GT(cells.size(), 1000u);

    ForEveryTarget(
        [&]
        {
            CRenderer renderer;
            for (std::size_t v = 0; v < std::size(views); ++v)
            {
                const CRenderParams& params = views[v];
                CRenderParams still = params;
                still.panX = still.panY = 0.0;
                std::vector<std::uint64_t> expected;
                for (const CCell& c : cells)
                {
                    const CScreenPoint p = renderer.ProjectPoint(slide, params, c.x, c.y, c.z);
                    const CScreenPoint q = renderer.ProjectPoint(slide, still, c.x, c.y, c.z);
                    ASSERT_NEAR(p.x, q.x + params.panX, 1e-9) << "view " << v;
                    ASSERT_NEAR(p.y, q.y + params.panY, 1e-9) << "view " << v;
                    ASSERT_EQ(p.depth, q.depth) << "view " << v;
                    expected.push_back(CRenderer::ScreenKey(
                        static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.depth)));
                }
                std::sort(expected.begin(), expected.end());
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                EXPECT_EQ(renderer.CollectKeys(slide, params), expected) << "view " << v;
            }
        });
}
} // namespace
