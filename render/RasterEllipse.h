// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// Pixels begin..end-1 of one row; empty when end <= begin.
struct CPixelRun
{
    std::int64_t begin;
    std::int64_t end;
};

// One row of an ellipse as painted: `run` is every pixel it covers, `fill` the part of it
// whose pixels up to `rim` steps away (left, right, up or down, in any mix) are all covered
// too. The rest of `run` is the rim, `rim` pixels wide.
struct CEllipseRow
{
    CPixelRun run;
    CPixelRun fill;
};

// The ellipse inscribed in the box left..right-1, top..bottom-1 covers the pixels whose
// centres lie inside it or on it. Rows outside the box, and empty or inverted boxes, cover
// nothing. Exact for every box the int range allows.
CPixelRun EllipseRowRun(int left, int top, int right, int bottom, std::int64_t row);
// rim >= 1.
CEllipseRow EllipseRow(int left, int top, int right, int bottom, std::int64_t row, int rim);
// The same from the runs of rows row - rim .. row + rim, runs[rim] being the row's own, for
// walking rows in turn. The fill may come out empty or inverted.
CEllipseRow EllipseRowAmong(const CPixelRun* runs, int rim);
