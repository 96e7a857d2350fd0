// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The pictures' PNG encoding, ISA-L at level 1, against zlib's fastest level and libdeflate's
// level 1 on the same 1000 x 1000 pictures, all timed in this run from the surface's pixels
// to the zlib stream: the peers get their scan lines packed the same way, and that packing is
// timed with them. "vs_zlib" and "vs_libdeflate" are their times over ours; "bytes",
// "zlib_bytes" and "libdeflate_bytes" the sizes (ours the whole file).
#include <benchmark/benchmark.h>

extern "C"
{
#include <libswscale/swscale.h>
}
#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <vector>

#include "Picture.h"
#include "RunPictures.h"

namespace
{
using CClock = std::chrono::steady_clock;

double Since(CClock::time_point start)
{
    return std::chrono::duration<double>(CClock::now() - start).count();
}

// The scan lines as ours are packed, by libswscale, in one go.
void Pack(SwsContext* packer, const CRasterSurface& surface, std::vector<unsigned char>& raw)
{
    const int line = 1 + 3 * kPictureSide;
    raw.resize(static_cast<std::size_t>(line) * kPictureSide);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(surface.Pixels());
    const int pixelStride = 4 * kPictureSide;
    std::uint8_t* rows = raw.data() + 1;
    sws_scale(packer, &pixels, &pixelStride, 0, kPictureSide, &rows, &line);
    for (int y = 0; y < kPictureSide; ++y)
        raw[static_cast<std::size_t>(y) * line] = 0;
}

// One stream kept for all pictures, as an encoder of many pictures would keep it.
std::size_t Zlib(z_stream& stream, const std::vector<unsigned char>& raw,
                 std::vector<unsigned char>& out)
{
    deflateReset(&stream);
    out.resize(deflateBound(&stream, static_cast<uLong>(raw.size())));
    stream.next_in = const_cast<unsigned char*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    return stream.total_out;
}

std::size_t Libdeflate(libdeflate_compressor* compressor, const std::vector<unsigned char>& raw,
                       std::vector<unsigned char>& out)
{
    out.resize(libdeflate_zlib_compress_bound(compressor, raw.size()));
    return libdeflate_zlib_compress(compressor, raw.data(), raw.size(), out.data(), out.size());
}

void EncodePicture(benchmark::State& state, bool full)
{
    const CRasterSurface surface = BenchPicture(full);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    z_stream zstream = {};
    deflateInit(&zstream, 1);
    SwsContext* packer =
        sws_getContext(kPictureSide, kPictureSide, AV_PIX_FMT_0RGB32, kPictureSide, kPictureSide,
                       AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<unsigned char> raw, out;
    std::size_t bytes = 0, zlibBytes = 0, libdeflateBytes = 0;
    double ours = 0, zlib = 0, libdeflate = 0;
    for (auto _ : state)
    {
        auto start = CClock::now();
        bytes = EncodePicture(surface).size();
        const double took = Since(start);
        ours += took;
        state.SetIterationTime(took);

        start = CClock::now();
        Pack(packer, surface, raw);
        zlibBytes = Zlib(zstream, raw, out);
        zlib += Since(start);

        start = CClock::now();
        Pack(packer, surface, raw);
        libdeflateBytes = Libdeflate(compressor, raw, out);
        libdeflate += Since(start);
    }
    libdeflate_free_compressor(compressor);
    deflateEnd(&zstream);
    sws_freeContext(packer);
    const double runs = static_cast<double>(state.iterations());
    state.counters["vs_zlib"] = zlib / ours;
    state.counters["vs_libdeflate"] = libdeflate / ours;
    state.counters["zlib_ms"] = 1e3 * zlib / runs;
    state.counters["libdeflate_ms"] = 1e3 * libdeflate / runs;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["zlib_bytes"] = static_cast<double>(zlibBytes);
    state.counters["libdeflate_bytes"] = static_cast<double>(libdeflateBytes);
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
