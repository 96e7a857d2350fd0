// The renderer against the plain reference, one frame of a 1000 x 1000 client area at a time.
// Each case times the reference a few frames before timing the renderer, so its ratio
// (counter "ratio", reference ms over the renderer's mean ms) comes from the same run;
// "best_ms" is the renderer's fastest frame, a guide on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "RasterSurface.h"
#include "RefRenderer.h"
#include "Renderer.h"
#include "Slide.h"

namespace
{
constexpr int kClient = 1000;

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A slide grown from a centred cluster under the 3D rule until it holds `cells` cells.
std::unique_ptr<CSlide> GrownSlide(int cells)
{
    auto slide = std::make_unique<CSlide>(250, 250, 250);
    slide->Preset3D(250);
    slide->EraseAll();
    std::srand(1);
    slide->RandomCluster(true);
    while (static_cast<int>(slide->GetCellCount()) < cells)
        slide->Step();
    return slide;
}

// A cube filled at random to 70%, sized to hold about `cells` cells.
std::unique_ptr<CSlide> BlockSlide(int cells)
{
    const int side = static_cast<int>(std::lround(std::cbrt(cells / 0.7)));
    auto slide = std::make_unique<CSlide>(side + 10, side + 10, side + 10);
    slide->EraseAll();
    std::srand(2);
    for (int z = 5; z < side + 5; ++z)
        for (int y = 5; y < side + 5; ++y)
            for (int x = 5; x < side + 5; ++x)
                if (std::rand() % 10 < 7)
                    slide->AddCell(x, y, z, true);
    return slide;
}

CSlide& Scene(bool grown, int cells)
{
    static std::map<std::pair<bool, int>, std::unique_ptr<CSlide>> scenes;
    auto& slot = scenes[{grown, cells}];
    if (!slot)
        slot = grown ? GrownSlide(cells) : BlockSlide(cells);
    return *slot;
}

void RenderFrame(benchmark::State& state, bool grown, int cells, int cellType, double zoom,
                 int referenceFrames)
{
    CSlide& slide = Scene(grown, cells);
    const CRenderParams params{140, 45, zoom, kClient, kClient, cellType};
    CRasterSurface surface(kClient, kClient);

    CRefRenderer reference;
    reference.BuildGradient(0x00ff0000, 0x0000ffff);
    const auto refStart = std::chrono::steady_clock::now();
    for (int i = 0; i < referenceFrames; ++i)
        reference.RenderSlide(slide, params, surface);
    const double referenceMs =
        Milliseconds(std::chrono::steady_clock::now() - refStart) / referenceFrames;

    CRenderer renderer;
    renderer.BuildGradient(0x00ff0000, 0x0000ffff);
    renderer.RenderSlide(slide, params, surface); // the working buffers grow once
    std::chrono::steady_clock::duration spent{};
    double best = 1e300;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        renderer.RenderSlide(slide, params, surface);
        const auto frame = std::chrono::steady_clock::now() - start;
        spent += frame;
        best = std::min(best, Milliseconds(frame));
        benchmark::DoNotOptimize(surface.Pixels()[0]);
    }
    const double ms = Milliseconds(spent) / static_cast<double>(state.iterations());
    state.counters["cells"] = slide.GetCellCount();
    state.counters["visible"] = static_cast<double>(renderer.CollectKeys(slide, params).size());
    state.counters["ms"] = ms;
    state.counters["best_ms"] = best;
    state.counters["ref_ms"] = referenceMs;
    state.counters["ratio"] = referenceMs / ms;
}

// Named Render/<scene>/<cells>/<style>/zoom<z>, so a filter picks any slice of it.
const int kRegistered = []
{
    const char* styles[] = {"circles", "circles_no_outline", "squares", "squares_no_outline"};
    for (const bool grown : {true, false})
        for (const int cells : {10000, 100000, 1000000})
            for (int style = 0; style < 4; ++style)
                for (const double zoom : {5.0, 14.0})
                {
                    const std::string name = std::string("Render/") +
                                             (grown ? "grown/" : "block/") + std::to_string(cells) +
                                             "/" + styles[style] + "/zoom" +
                                             std::to_string(static_cast<int>(zoom));
                    // The reference takes seconds a frame at a million cells: one frame.
                    const int referenceFrames = cells >= 100000 ? 1 : 3;
                    benchmark::RegisterBenchmark(name.c_str(), RenderFrame, grown, cells, style,
                                                 zoom, referenceFrames)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime()
                        ->MinTime(0.3);
                }
    return 0;
}();
} // namespace
