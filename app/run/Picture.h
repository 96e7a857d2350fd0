#pragma once

#include <string>

class CRasterSurface;

// Writes the surface's pixels as a PNG file; on failure returns false with the reason.
bool WritePicture(const CRasterSurface& surface, const std::string& path, std::string& error);

// The picture of a generation inside the folder: dir/gen-000123.png.
std::string PictureName(const std::string& dir, long long generation);
