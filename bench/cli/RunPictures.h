// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RasterSurface.h"

#include <vector>

// 1000 x 1000 pictures of the kind a run writes, for timing their encoders.
constexpr int kPictureSide = 1000;

// A mostly black picture, a loose cloud in the middle of a large box; a full one, a dense
// block zoomed in until it covers the picture.
CRasterSurface BenchPicture(bool full);

// The pictures of the benchmarks' run: a 1000^3 box grown from a centred cluster (seed 1)
// under 3D1..26/4..5 to about 1.3 * 10^6 cells, the whole box in view, every 10th of 100
// generations.
std::vector<CRasterSurface> RunPictures();
