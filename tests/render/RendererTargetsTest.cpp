// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <vector>

#include "RecordingSurface.h"
#include "RefRenderer.h"
#include "Renderer.h"
#include "SlideFixture.h"

namespace
{
// Restores the processor's own choice of instruction set, whatever the test did.
struct CAllTargets
{
    ~CAllTargets() { hwy::SetSupportedTargetsForTest(0); }
};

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
    const CAllTargets restore;
    const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (const std::int64_t target : targets)
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        CRenderer renderer;
        for (std::size_t v = 0; v < std::size(views); ++v)
        {
            CRecordingSurface surface;
            renderer.RenderSlide(slide, views[v], surface);
            ASSERT_EQ(surface.m_calls.size(), expected[v].size()) << "view " << v;
            EXPECT_TRUE(surface.m_calls == expected[v]) << "view " << v;
        }
    }
}
} // namespace
