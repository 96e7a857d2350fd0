// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The kinds of video a run writes, each named by its file's extension.
enum class EVideoFormat
{
    None,
    H264, // .mp4
    Vp9,  // .webm
    Ffv1, // .mkv, lossless
};

// The format the name's extension asks for, in any case; None for any other name.
EVideoFormat VideoFormatFromPath(const std::string& path);
