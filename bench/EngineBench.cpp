// One generation of the engine against the plain reference slide, on the same states.
//
// Every iteration steps a fresh copy of the state (copied outside the timed region), and only
// Step() is timed (manual time). The engine runs on 2 threads, the machine the targets are set for.
// "vs_ref" is the reference's time divided by the engine's, both measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RefSlide.h"
#include "Slide.h"

namespace
{
enum class EState
{
    Grown,     // 100^3, 3D rule, grown from a centred cluster to about 10^5 cells
    Saturated, // the same, grown on to saturation (about 2.1 * 10^5)
    Flat,      // 1000 x 1000 x 1, 2D rule, about 30 % random
    Sparse,    // 1000^3, 3D rule, its edge markers and a few clusters
    Dense,     // 1000^3, 3D rule, about 10^8 random cells
    Full,      // 1000^3, every cell alive
    Scattered, // 1000^3, about 10^6 random cells
};

constexpr unsigned kThreads = 2;

// Adds cells in ascending order with gaps drawn for the given density.
void Scatter(CSlide& slide, double density, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::geometric_distribution<int> gap(density);
    int x, y, z;
    slide.GetDimensions(x, y, z);
    for (int cz = 0; cz < z; ++cz)
        for (int cy = 0; cy < y; ++cy)
            for (int cx = gap(random); cx < x; cx += 1 + gap(random))
                slide.AddCell(cx, cy, cz, true);
}

std::unique_ptr<CSlide> Build(EState state)
{
    auto slide = std::make_unique<CSlide>(10, 10, 1);
    slide->SetThreadCount(kThreads);
    switch (state)
    {
    case EState::Grown:
    case EState::Saturated:
        slide->Preset3D(100);
        slide->EraseAll();
        std::srand(1);
        slide->RandomCluster(true);
        for (int i = 0; i < 5000 && slide->GetCellCount() < 100000; ++i)
            slide->Step();
        if (state == EState::Saturated)
            for (int i = 0; i < 500; ++i)
                slide->Step();
        break;
    case EState::Flat:
        slide->Preset2D(1000);
        Scatter(*slide, 0.3, 1);
        break;
    case EState::Sparse:
        slide->Preset3D(1000);
        std::srand(7);
        for (int i = 0; i < 4; ++i)
            slide->RandomCluster(false);
        break;
    case EState::Dense:
        slide->Preset3D(1000);
        Scatter(*slide, 0.1, 2);
        break;
    case EState::Scattered:
        slide->Preset3D(1000);
        Scatter(*slide, 0.001, 3);
        break;
    case EState::Full:
        slide->Preset3D(1000);
        for (int z = 0; z < 1000; ++z)
            for (int y = 0; y < 1000; ++y)
                for (int x = 0; x < 1000; ++x)
                    slide->AddCell(x, y, z, true);
        break;
    }
    return slide;
}

const CSlide& State(EState state)
{
    static std::map<EState, std::unique_ptr<CSlide>> states;
    auto& slot = states[state];
    if (!slot)
        slot = Build(state);
    return *slot;
}

// The same cells and rules in the reference slide.
std::unique_ptr<CRefSlide> MakeReference(const CSlide& state)
{
    CSlide walker(10, 10, 1);
    walker.CopyFrom(state);
    int x, y, z;
    walker.GetDimensions(x, y, z);
    auto reference = std::make_unique<CRefSlide>(x, y, z);
    reference->EraseAll();
    std::copy(std::begin(state.m_mask), std::end(state.m_mask), reference->m_mask);
    std::copy(std::begin(state.m_birth), std::end(state.m_birth), reference->m_birth);
    std::copy(std::begin(state.m_death), std::end(state.m_death), reference->m_death);
    std::vector<CellKey> keys(4096);
    walker.ResetCursor();
    while (const std::size_t n = walker.NextCells(keys.data(), keys.size()))
        for (std::size_t i = 0; i < n; ++i)
            reference->AddCell(keys[i] & 0x3FF, (keys[i] >> 10) & 0x3FF, keys[i] >> 20, true);
    return reference;
}

std::size_t HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The reference's mean times of this run, by state, for steps and for walks.
std::map<EState, double>& ReferenceSeconds(bool walk)
{
    static std::map<EState, double> steps, walks;
    return walk ? walks : steps;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void ReferenceStep(benchmark::State& bench, EState which)
{
    const CSlide& state = State(which);
    double total = 0;
    std::size_t bytes = 0;
    for (auto _ : bench)
    {
        const std::size_t before = HeapBytes();
        auto reference = MakeReference(state);
        const auto start = std::chrono::steady_clock::now();
        reference->Step();
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        bytes = HeapBytes() - before; // the cell set and the step's count map
        bench.SetIterationTime(seconds);
        total += seconds;
    }
    ReferenceSeconds(false)[which] = total / bench.iterations();
    bench.counters["cells"] = state.GetCellCount();
    bench.counters["bytes_per_cell"] = static_cast<double>(bytes) / state.GetCellCount();
}

void EngineStep(benchmark::State& bench, EState which)
{
    const CSlide& state = State(which);
    CSlide slide(10, 10, 1);
    slide.SetThreadCount(kThreads);
    // Step once untimed so that the scratch grid's pages are in place, as between ticks.
    slide.CopyFrom(state);
    slide.Step();
    double total = 0;
    for (auto _ : bench)
    {
        slide.CopyFrom(state);
        const auto start = std::chrono::steady_clock::now();
        slide.Step();
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        bench.SetIterationTime(seconds);
        total += seconds;
    }
    bench.counters["cells"] = state.GetCellCount();
    bench.counters["bytes_per_cell"] =
        static_cast<double>(slide.GetMemoryUsage()) / state.GetCellCount();
    bench.counters["MB"] = static_cast<double>(slide.GetMemoryUsage()) / 1e6;
    const auto reference = ReferenceSeconds(false).find(which);
    if (reference != ReferenceSeconds(false).end())
        bench.counters["vs_ref"] = reference->second / (total / bench.iterations());
}

// A full walk of the live cells in batches, as the renderer reads them.
template <typename Slide>
std::uint64_t Walk(Slide& slide, std::vector<CellKey>& keys)
{
    std::uint64_t sum = 0;
    slide.ResetCursor();
    while (const std::size_t n = slide.NextCells(keys.data(), keys.size()))
        sum += n + static_cast<std::uint64_t>(keys[n - 1]);
    return sum;
}

void ReferenceWalk(benchmark::State& bench, EState which)
{
    const auto reference = MakeReference(State(which));
    std::vector<CellKey> keys(65536);
    double total = 0;
    for (auto _ : bench)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Walk(*reference, keys));
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        bench.SetIterationTime(seconds);
        total += seconds;
    }
    ReferenceSeconds(true)[which] = total / bench.iterations();
    bench.counters["cells"] = reference->GetCellCount();
}

void EngineWalk(benchmark::State& bench, EState which)
{
    CSlide slide(10, 10, 1);
    slide.CopyFrom(State(which));
    std::vector<CellKey> keys(65536);
    double total = 0;
    for (auto _ : bench)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Walk(slide, keys));
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        bench.SetIterationTime(seconds);
        total += seconds;
    }
    bench.counters["cells"] = slide.GetCellCount();
    bench.counters["ns_per_cell"] = total / bench.iterations() * 1e9 / slide.GetCellCount();
    const auto reference = ReferenceSeconds(true).find(which);
    if (reference != ReferenceSeconds(true).end())
        bench.counters["vs_ref"] = reference->second / (total / bench.iterations());
}

// The reference first, so that the engine's run can divide by its time.
#define OSTREL_RUN(function, name, state, iterations)                                              \
    BENCHMARK_CAPTURE(function, name, state)                                                       \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(iterations)

OSTREL_RUN(ReferenceStep, a_grown_100cube_1e5, EState::Grown, 3);
OSTREL_RUN(EngineStep, a_grown_100cube_1e5, EState::Grown, 200);
OSTREL_RUN(ReferenceStep, a_saturated_100cube, EState::Saturated, 3);
OSTREL_RUN(EngineStep, a_saturated_100cube, EState::Saturated, 200);
OSTREL_RUN(ReferenceStep, b_2d_1000sq_30pct, EState::Flat, 3);
OSTREL_RUN(EngineStep, b_2d_1000sq_30pct, EState::Flat, 200);
OSTREL_RUN(ReferenceStep, c_1000cube_sparse, EState::Sparse, 20);
OSTREL_RUN(EngineStep, c_1000cube_sparse, EState::Sparse, 200);
// The reference's count map alone would need tens of GB for (d) and (e): engine only.
OSTREL_RUN(EngineStep, d_1000cube_1e8_engine_only, EState::Dense, 10);
OSTREL_RUN(EngineStep, e_1000cube_full_engine_only, EState::Full, 10);
// The renderer's walk: the saturated 100^3 box, about 10^6 cells scattered over a 1000^3
// box (one cell in most rows: the engine's worst case), and the full box.
OSTREL_RUN(ReferenceWalk, walk_saturated_100cube, EState::Saturated, 20);
OSTREL_RUN(EngineWalk, walk_saturated_100cube, EState::Saturated, 200);
OSTREL_RUN(ReferenceWalk, walk_1000cube_1e6, EState::Scattered, 5);
OSTREL_RUN(EngineWalk, walk_1000cube_1e6, EState::Scattered, 50);
OSTREL_RUN(EngineWalk, walk_1000cube_full_engine_only, EState::Full, 5);
} // namespace
