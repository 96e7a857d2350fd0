// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunSetup.h"

#include "Slide.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <new>

namespace
{
constexpr int PRESET_SIZE = 100;
constexpr int MAX_SIDE = 1000;

int ClampSide(int n, int low)
{
    return std::max(std::min(n, MAX_SIDE), low);
}

std::string Located(const std::string& path, const CPatternError& error)
{
    std::string text = path;
    if (error.line > 0)
    {
        text += ':' + std::to_string(error.line);
        if (error.column > 0)
            text += ':' + std::to_string(error.column);
    }
    return text + ": " + error.message;
}

// Fills `box` as soon as it is known, for the message when it does not fit in memory.
CRunResult SetUpSlideIn(const CRunOptions& options, CSlide& slide, int box[3])
{
    slide.Seed(options.seedGiven ? options.seed : static_cast<unsigned>(std::time(nullptr)));
    CRunResult result;
    std::string error;
    if (options.pattern.empty())
    {
        // As a new document starts: the preset, the size, no cells, then the cluster.
        const int start[3] = {PRESET_SIZE, PRESET_SIZE, options.preset2D ? 1 : PRESET_SIZE};
        if (!ResolveBox(options, options.preset2D, start, box, error))
            return {RUN_BAD_USAGE, error};
        if (options.preset2D)
            slide.Preset2D(PRESET_SIZE);
        else
            slide.Preset3D(PRESET_SIZE);
        slide.SetDimensions(box[0], box[1], box[2]);
        slide.EraseAll();
    }
    else
    {
        CPattern pattern;
        CPatternError readError;
        if (!ReadPatternFile(options.pattern, pattern, readError))
            return {RUN_FAILED, Located(options.pattern, readError)};
        const int start[3] = {pattern.x, pattern.y, pattern.z};
        if (!ResolveBox(options, pattern.z == 1, start, box, error))
            return {RUN_BAD_USAGE, error};
        if (options.sizeCount > 0)
        {
            std::size_t dropped = 0;
            pattern = CentreInBox(pattern, box, dropped);
            if (dropped > 0)
                result.message = "warning: " + std::to_string(dropped) + " cells of " +
                                 options.pattern + " lie outside the box and are left out";
        }
        ApplyPattern(pattern, slide);
    }
    if (options.ruleGiven)
        SetRules(slide, options.rules);
    slide.m_respawnBelow = options.respawnBelow;
    slide.m_birthCap = options.birthCap;
    slide.SetThreadCount(options.threads);
    if (options.pattern.empty() || options.cluster)
        slide.RandomCluster(true);
    return result;
}
} // namespace

bool ResolveBox(const CRunOptions& options, bool flat, const int start[3], int box[3],
                std::string& error)
{
    const int* size = options.size;
    switch (options.sizeCount)
    {
    case 0:
        std::copy(start, start + 3, box);
        break;
    case 1:
        box[0] = box[1] = size[0];
        box[2] = flat ? 1 : size[0];
        break;
    case 2:
        if (!flat)
        {
            error = "--size: a deep box takes one number or three, X,Y,Z";
            return false;
        }
        box[0] = size[0];
        box[1] = size[1];
        box[2] = 1;
        break;
    default:
        if (flat)
        {
            error = "--size: a flat (2D) box takes one number or two, X,Y";
            return false;
        }
        std::copy(size, size + 3, box);
        break;
    }
    box[0] = ClampSide(box[0], 10);
    box[1] = ClampSide(box[1], 10);
    box[2] = ClampSide(box[2], 1);
    return true;
}

CPattern CentreInBox(const CPattern& pattern, const int box[3], std::size_t& dropped)
{
    CPattern moved;
    moved.x = box[0];
    moved.y = box[1];
    moved.z = box[2];
    moved.rules = pattern.rules;
    const int dx = (box[0] - pattern.x) / 2;
    const int dy = (box[1] - pattern.y) / 2;
    const int dz = (box[2] - pattern.z) / 2;
    dropped = 0;
    moved.cells.reserve(pattern.cells.size());
    // One shift for all keeps them ascending.
    for (const CellKey key : pattern.cells)
    {
        const int x = (key & 0x3FF) + dx;
        const int y = ((key >> 10) & 0x3FF) + dy;
        const int z = ((key >> 20) & 0x3FF) + dz;
        if (x < 0 || x >= box[0] || y < 0 || y >= box[1] || z < 0 || z >= box[2])
        {
            ++dropped;
            continue;
        }
        moved.cells.push_back(z << 20 | y << 10 | x);
    }
    return moved;
}

CRunResult SetUpSlide(const CRunOptions& options, CSlide& slide)
{
    int box[3] = {};
    try
    {
        return SetUpSlideIn(options, slide, box);
    }
    catch (const std::bad_alloc&)
    {
        return {RUN_FAILED, "out of memory for a box of " + std::to_string(box[0]) + " x " +
                                std::to_string(box[1]) + " x " + std::to_string(box[2])};
    }
}
