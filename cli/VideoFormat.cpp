// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VideoFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

EVideoFormat VideoFormatFromPath(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mp4")
        return EVideoFormat::H264;
    if (extension == ".webm")
        return EVideoFormat::Vp9;
    if (extension == ".mkv")
        return EVideoFormat::Ffv1;
    return EVideoFormat::None;
}
