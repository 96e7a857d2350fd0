// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Picture.h"

#include "PictureDeflate.h"
#include "RasterSurface.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>
#include <vector>

namespace
{
// A band of this many pixels or more is worth a thread of its own: a mostly black picture
// takes about 0.2 ns a pixel, a full one about 2 ns, against some 0.1 ms to start a thread
// that takes a core from the engine while the run steps on.
constexpr std::size_t BAND_PIXELS = 1 << 22;
constexpr int MAX_BANDS = 8;

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
              std::size_t size)
{
    PutBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The whole file in memory.
std::vector<unsigned char> EncodePng(const std::uint32_t* pixels, int width, int height)
{
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const int bands = static_cast<int>(
        std::clamp<std::size_t>(total / BAND_PIXELS, 1, std::min(MAX_BANDS, height)));
    std::vector<std::future<CDeflatedRows>> work;
    std::vector<CDeflatedRows> done(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b)
    {
        const int first = height * b / bands;
        const int last = height * (b + 1) / bands;
        const bool final = b + 1 == bands;
        try
        {
            if (b + 1 < bands)
                work.push_back(
                    std::async(std::launch::async, DeflateRows, pixels, width, first, last, final));
            else
                done[static_cast<std::size_t>(b)] = DeflateRows(pixels, width, first, last, final);
        }
        catch (const std::system_error&)
        {
            // No thread to be had: this band here and now.
            done[static_cast<std::size_t>(b)] = DeflateRows(pixels, width, first, last, final);
            work.emplace_back();
        }
    }
    for (std::size_t b = 0; b < work.size(); ++b)
        if (work[b].valid())
            done[b] = work[b].get();

    // The zlib stream: header, the bands, the checksum of all scan lines.
    std::vector<unsigned char> idat = {0x78, 0x01};
    uLong adler = 1;
    for (const CDeflatedRows& band : done)
    {
        idat.insert(idat.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawSize));
    }
    PutBigEndian(idat, static_cast<std::uint32_t>(adler));

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGB, deflate, adaptive filtering (each line says none), no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", idat.data(), idat.size());
    PutChunk(file, "IEND", nullptr, 0);
    return file;
}
} // namespace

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
        png = EncodePng(surface.Pixels(), surface.Width(), surface.Height());
    }
    catch (const std::bad_alloc&)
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
