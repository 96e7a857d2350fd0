// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

class CRasterSurface;

// Writes the surface's pixels as an RGB PNG file; on failure returns false with the reason.
// Built for speed over size, for pictures that are mostly black: no row filters, and deflate
// with repeats of black runs, of the pixel to the left and of the row above only, in codes
// made for each stretch of the picture; a very large picture is compressed in bands on threads
// of their own, joined into one stream.
bool WritePicture(const CRasterSurface& surface, const std::string& path, std::string& error);

// The picture of a generation inside the folder: dir/gen-000123.png.
std::string PictureName(const std::string& dir, long long generation);
