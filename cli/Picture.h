// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

class CRasterSurface;

// The surface's pixels as an RGB PNG file in memory: no row filters, deflated by ISA-L at its
// fastest level. Built for speed over size; empty if the surface is, or memory runs out.
std::vector<unsigned char> EncodePicture(const CRasterSurface& surface);

// Writes the surface's pixels as an RGB PNG file; on failure returns false with the reason.
bool WritePicture(const CRasterSurface& surface, const std::string& path, std::string& error);

// The picture of a generation inside the folder: dir/gen-000123.png.
std::string PictureName(const std::string& dir, long long generation);
