// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The video encoders on the 11 pictures of the benchmarks' run, the file opened, every frame
// sent and the file finished: "ms_per_frame" is that time over the frames, "bytes" the file's
// size. The codecs run on their own threads, as in a run. What an encoder costs once apart
// from its frames is told apart: "open_ms" starting it, "first_ms" the first frame (where the
// encoders set up most of their memory), "close_ms" the last frames' flush, the file's index
// and the encoder's release, and "later_ms_per_frame" each frame after the first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "RasterSurface.h"
#include "RunPictures.h"
#include "VideoModule.h"

namespace
{
void EncodeVideo(benchmark::State& state, const char* name)
{
    static const std::vector<CRasterSurface> pictures = RunPictures();
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    const EVideoFormat format = VideoFormatFromPath(path);
    double seconds = 0, open = 0, first = 0, close = 0;
    using CClock = std::chrono::steady_clock;
    const auto since = [](CClock::time_point start)
    { return std::chrono::duration<double>(CClock::now() - start).count(); };
    for (auto _ : state)
    {
        // The module is loaded by the first encoder of the process, outside the time.
        std::string error;
        const std::unique_ptr<CVideoEncoder> encoder = NewVideoEncoder(OSTREL_VIDEO_MODULE, error);
        const auto start = CClock::now();
        bool ok = encoder && encoder->Create(path, format, error) &&
                  encoder->Start(kPictureSide, kPictureSide, 30, error);
        open += since(start);
        for (std::size_t i = 0; i < pictures.size(); ++i)
        {
            const auto frameStart = CClock::now();
            ok = ok && encoder->Add(pictures[i].Pixels(), error);
            if (i == 0)
                first += since(frameStart);
        }
        const auto closeStart = CClock::now();
        ok = ok && encoder->Close(error);
        close += since(closeStart);
        const std::chrono::duration<double> took = CClock::now() - start;
        if (!ok)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(took.count());
        seconds += took.count();
    }
    const auto runs = static_cast<double>(state.iterations());
    const double frames = runs * static_cast<double>(pictures.size());
    state.counters["ms_per_frame"] = 1e3 * seconds / frames;
    state.counters["open_ms"] = 1e3 * open / runs;
    state.counters["first_ms"] = 1e3 * first / runs;
    state.counters["close_ms"] = 1e3 * close / runs;
    state.counters["later_ms_per_frame"] = 1e3 * (seconds - open - first - close) / (frames - runs);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
} // namespace

BENCHMARK_CAPTURE(EncodeVideo, h264_mp4, "ostrel-bench.mp4")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(EncodeVideo, vp9_webm, "ostrel-bench.webm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(EncodeVideo, ffv1_mkv, "ostrel-bench.mkv")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
