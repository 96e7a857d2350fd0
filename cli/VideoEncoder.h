// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "VideoFormat.h"

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class CRasterSurface;

// One video file through FFmpeg's libraries, a picture a frame. H.264 and VP9 frames are
// converted to 4:2:0; H.264 needs even sides, so an odd picture gets a black column or row on
// the right or at the bottom. FFV1 keeps the pixels as they are. Every call but Open reports
// failure as the reason; the object is for one thread at a time, which may change between
// calls.
class CVideoEncoder
{
public:
    CVideoEncoder() = default;
    ~CVideoEncoder();

    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    // Creates the file; on failure returns false with the reason.
    bool Create(const std::string& path, EVideoFormat format, std::string& error);
    // Starts the encoder for pictures of width x height shown at fps frames a second and
    // writes the file's header. A file whose header is not written is removed.
    bool Start(int width, int height, int fps, std::string& error);
    // The next frame; the picture has the size given to Start.
    bool Add(const CRasterSurface& picture, std::string& error);
    // Sends the frames the encoder still holds and the file's index, and closes it, so that
    // the file plays.
    bool Close(std::string& error);

private:
    bool WritePackets(std::string& error);
    void Release();

    std::string m_path;
    EVideoFormat m_format = EVideoFormat::None;
    AVFormatContext* m_file = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    SwsContext* m_scaler = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<std::uint32_t> m_padded; // the picture with its black margin, for H.264
    std::int64_t m_frames = 0;
    bool m_headerWritten = false;
};
