#pragma once

#include <cstdint>

// Pixels begin..end-1 of one row; empty when end <= begin.
struct CPixelRun
{
    std::int64_t begin;
    std::int64_t end;
};

// One row of an ellipse as painted: `run` is every pixel it covers, `fill` the part of it
// whose four neighbours are all covered too. The rest of `run` is the one-pixel rim.
struct CEllipseRow
{
    CPixelRun run;
    CPixelRun fill;
};

// The ellipse inscribed in the box left..right-1, top..bottom-1 covers the pixels whose
// centres lie inside it or on it. Rows outside the box, and empty or inverted boxes, cover
// nothing. Exact for every box the int range allows.
CPixelRun EllipseRowRun(int left, int top, int right, int bottom, std::int64_t row);
CEllipseRow EllipseRow(int left, int top, int right, int bottom, std::int64_t row);
// The same from the runs of the row and of its neighbours, for walking rows in turn.
CEllipseRow EllipseRowBetween(const CPixelRun& above, const CPixelRun& run, const CPixelRun& below);
