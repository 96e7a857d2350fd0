// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The pictures' encoder against zlib's fastest level on the same 1000 x 1000 pictures, both
// timed in this run: "vs_zlib" is zlib's time over ours, "bytes" and "zlib_bytes" the sizes.
// zlib gets the scan lines ready made, as the earlier encoder built them.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "PictureDeflate.h"
#include "RasterSurface.h"
#include "Renderer.h"
#include "Slide.h"

namespace
{
constexpr int kSide = 1000;

// A mostly black picture: a loose cloud in the middle of a large box. A full one: a dense
// block zoomed in until it covers the picture.
CRasterSurface Picture(bool full)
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
    CRasterSurface surface(kSide, kSide);
    const CRenderParams params{140, 45, full ? 14.0 : 1.0, kSide, kSide, 0};
    renderer.RenderSlide(slide, params, surface);
    return surface;
}

std::vector<unsigned char> ScanLines(const CRasterSurface& surface)
{
    const std::size_t line = 1 + 3 * static_cast<std::size_t>(kSide);
    std::vector<unsigned char> raw(line * kSide);
    for (int y = 0; y < kSide; ++y)
    {
        unsigned char* out = raw.data() + line * static_cast<std::size_t>(y);
        const std::uint32_t* row = surface.Pixels() + static_cast<std::size_t>(y) * kSide;
        *out++ = 0;
        for (int x = 0; x < kSide; ++x)
        {
            *out++ = static_cast<unsigned char>(row[x] >> 16);
            *out++ = static_cast<unsigned char>(row[x] >> 8);
            *out++ = static_cast<unsigned char>(row[x]);
        }
    }
    return raw;
}

std::size_t ZlibFastest(const std::vector<unsigned char>& raw, std::vector<unsigned char>& out)
{
    z_stream stream = {};
    deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&stream, raw.size()));
    stream.next_in = const_cast<unsigned char*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

void EncodePicture(benchmark::State& state, bool full)
{
    const CRasterSurface surface = Picture(full);
    const std::vector<unsigned char> raw = ScanLines(surface);
    std::vector<unsigned char> zlibOut;
    std::size_t zlibBytes = 0, bytes = 0;
    double ours = 0, zlib = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const CDeflatedRows rows = DeflateRows(surface.Pixels(), kSide, 0, kSide, true);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        bytes = rows.deflated.size();
        ours += took.count();
        state.SetIterationTime(took.count());
        const auto zlibStart = std::chrono::steady_clock::now();
        zlibBytes = ZlibFastest(raw, zlibOut);
        zlib += std::chrono::duration<double>(std::chrono::steady_clock::now() - zlibStart).count();
    }
    state.counters["vs_zlib"] = zlib / ours;
    state.counters["zlib_ms"] = 1e3 * zlib / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["zlib_bytes"] = static_cast<double>(zlibBytes);
}
} // namespace

BENCHMARK_CAPTURE(EncodePicture, mostly_black_1000, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(EncodePicture, full_1000, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
