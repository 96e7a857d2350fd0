// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AutoSpawn.h"
#include "PopulationHistory.h"
#include "Renderer.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

class CRasterSurface;
class CSlide;

// One tick's work on the slide and the picture, the same on the window's thread and on a
// worker: the auto-spawn check, one generation, and the picture of it. The inputs are
// copied in, so the window may go on while a worker runs it.
struct TickWork
{
    CSlide* slide = nullptr;
    CRenderer* renderer = nullptr;
    CRasterSurface* surface = nullptr; // null: the step alone
    CRenderParams params{};
    bool autoSpawn = false;
    CAutoSpawn spawn;

    // Results
    std::uint32_t simulateTime = 0;
    std::uint32_t renderTime = 0;
    GenerationCounts counts;
    // The step ran short of memory or of threads; the slide is as it was, nothing is drawn.
    bool outOfMemory = false;
    // Anything else the work threw, to be raised again on the window's thread.
    std::exception_ptr failure;

    void run();
};

// A tick running on a thread of its own, with the buffer it paints into.
struct TickJob
{
    TickWork work;
    std::unique_ptr<CRasterSurface> surface;
    std::thread thread;
    // The counters of the generation the window shows while the job runs.
    GenerationCounts shownCounts;
};
