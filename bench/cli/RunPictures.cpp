// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunPictures.h"

#include "PicturePainter.h"
#include "RunOptions.h"
#include "RunSetup.h"
#include "Slide.h"

#include <cstdlib>

CRasterSurface BenchPicture(bool full)
{
    const int box = full ? 60 : 300;
    CSlide slide(box, box, box);
    slide.EraseAll();
    std::srand(3);
    const int cells = full ? 150000 : 20000;
    const int spread = full ? box : 100;
    const int from = (box - spread) / 2;
    for (int i = 0; i < cells; ++i)
        slide.AddCell(from + std::rand() % spread, from + std::rand() % spread,
                      from + std::rand() % spread, true);
    CRenderer renderer;
    renderer.BuildGradient(0x00ff0000, 0x0000ffff);
    CRasterSurface surface(kPictureSide, kPictureSide);
    const CRenderParams params{140, 45, full ? 14.0 : 1.0, kPictureSide, kPictureSide, 0};
    renderer.RenderSlide(slide, params, surface);
    return surface;
}

std::vector<CRasterSurface> RunPictures()
{
    CRunOptions options;
    options.sizeCount = 1;
    options.size[0] = 1000;
    CRuleError error;
    ParseRule("3D1..26/4..5", options.rules, error);
    options.ruleGiven = true;
    options.seedGiven = true;
    options.seed = 1;
    options.threads = 2;
    options.zoom = 1.0;
    CSlide slide(100, 100, 100);
    SetUpSlide(options, slide);
    CPicturePainter painter(options);
    std::vector<CRasterSurface> pictures;
    for (int generation = 0; generation <= 100; ++generation)
    {
        if (generation > 0)
            slide.Step();
        if (generation % 10 == 0)
            painter.Paint(slide, pictures.emplace_back(kPictureSide, kPictureSide));
    }
    return pictures;
}
