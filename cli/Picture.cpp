// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Picture.h"

#include "RasterSurface.h"

extern "C"
{
#include <libswscale/swscale.h>
}
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace
{
// Scan lines are packed and deflated this many bytes at a time, so they stay in the cache
// between the two.
constexpr std::size_t CHUNK_BYTES = 1 << 17;

// ISA-L's vector code returns with the upper halves of the vector registers in use; until they
// are cleared, the plain SSE code that runs next on the thread (libswscale's packing, zlib)
// takes about three times as long.
void ClearUpperVectorState()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        asm volatile("vzeroupper" ::: "memory");
}

void PutBigEndian(unsigned char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    out.resize(out.size() + 4);
    PutBigEndian(out.data() + out.size() - 4, value);
}

// A chunk's length, type and data are in place from `start`; its checksum follows them.
void EndChunk(std::vector<unsigned char>& out, std::size_t start)
{
    const std::size_t size = out.size() - start - 8;
    PutBigEndian(out.data() + start, static_cast<std::uint32_t>(size));
    PutBigEndian(out, crc32_gzip_refl(0, out.data() + start + 4, size + 4));
    ClearUpperVectorState();
}

std::size_t BeginChunk(std::vector<unsigned char>& out, const char* type)
{
    const std::size_t start = out.size();
    out.resize(start + 4);
    out.insert(out.end(), type, type + 4);
    return start;
}

struct CScalerDeleter
{
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// The scan lines, each a filter byte of 0 and the pixels' R, G, B, in zlib framing, appended
// to `out`. libswscale packs the pixels.
bool Deflate(const CRasterSurface& surface, std::vector<unsigned char>& out)
{
    const int width = surface.Width();
    const int height = surface.Height();
    const std::size_t line = 1 + 3 * static_cast<std::size_t>(width);
    const int rowsPerChunk = static_cast<int>(std::max<std::size_t>(1, CHUNK_BYTES / line));
    // Zeroed once: the scaler writes each row after its filter byte.
    std::vector<unsigned char> rows(line * static_cast<std::size_t>(rowsPerChunk));
    const std::unique_ptr<SwsContext, CScalerDeleter> packer(
        sws_getContext(width, rowsPerChunk, AV_PIX_FMT_0RGB32, width, rowsPerChunk,
                       AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr));
    if (!packer)
        return false;
    std::unique_ptr<unsigned char[]> levelBuffer(new unsigned char[ISAL_DEF_LVL1_DEFAULT]);

    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = levelBuffer.get();
    stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    stream.gzip_flag = IGZIP_ZLIB;
    // Rendered pictures shrink at least fourfold; the output grows if one does not.
    std::size_t written = out.size();
    out.resize(written + line * static_cast<std::size_t>(height) / 4 + 1024);
    for (int y = 0; y < height; y += rowsPerChunk)
    {
        const int count = std::min(rowsPerChunk, height - y);
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(
            surface.Pixels() + static_cast<std::size_t>(y) * width);
        const int pixelStride = 4 * width;
        std::uint8_t* packed = rows.data() + 1;
        const int packedStride = static_cast<int>(line);
        sws_scale(packer.get(), &pixels, &pixelStride, 0, count, &packed, &packedStride);
        stream.next_in = rows.data();
        stream.avail_in = static_cast<std::uint32_t>(line * static_cast<std::size_t>(count));
        stream.end_of_stream = y + count == height;
        do
        {
            if (written == out.size())
                out.resize(out.size() * 2);
            stream.next_out = out.data() + written;
            stream.avail_out =
                static_cast<std::uint32_t>(std::min<std::size_t>(out.size() - written, UINT32_MAX));
            // Only misuse of the stream fails, and this one is set up in full above.
            isal_deflate(&stream);
            ClearUpperVectorState();
            written = static_cast<std::size_t>(stream.next_out - out.data());
        } while (stream.avail_in > 0 ||
                 (stream.end_of_stream && stream.internal_state.state != ZSTATE_END));
    }
    out.resize(written);
    return true;
}
} // namespace

std::vector<unsigned char> EncodePicture(const CRasterSurface& surface)
{
    if (surface.Width() <= 0 || surface.Height() <= 0)
        return {};
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::size_t start = BeginChunk(file, "IHDR");
    PutBigEndian(file, static_cast<std::uint32_t>(surface.Width()));
    PutBigEndian(file, static_cast<std::uint32_t>(surface.Height()));
    // 8 bits a channel, RGB, deflate, adaptive filtering (each line says none), no interlace.
    file.insert(file.end(), {8, 2, 0, 0, 0});
    EndChunk(file, start);
    start = BeginChunk(file, "IDAT");
    if (!Deflate(surface, file))
        return {};
    EndChunk(file, start);
    EndChunk(file, BeginChunk(file, "IEND"));
    return file;
}

bool WritePicture(const CRasterSurface& surface, const std::string& path, std::string& error)
{
    if (surface.Width() <= 0 || surface.Height() <= 0)
    {
        error = "the picture is empty";
        return false;
    }
    std::vector<unsigned char> png;
    try
    {
        png = EncodePicture(surface);
    }
    catch (const std::bad_alloc&)
    {
    }
    if (png.empty())
    {
        error = "out of memory while compressing";
        return false;
    }
    // An earlier picture of the name is removed, not overwritten: ext4 sends a file that is
    // truncated and written again to the disk at once, which costs more than writing it.
    unlink(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int reason = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = std::strerror(written ? errno : reason);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

std::string PictureName(const std::string& dir, long long generation)
{
    char name[32];
    std::snprintf(name, sizeof name, "gen-%06lld.png", generation);
    return (std::filesystem::path(dir) / name).string();
}
