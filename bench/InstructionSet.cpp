// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Names, in every run's context, the instruction set that the engine's and the renderer's
// dispatch picks on this processor: the best one both the processor and the build have.
#include <benchmark/benchmark.h>
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdint>

namespace
{
const bool kNamed = []
{
    const std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    // Highway numbers its targets best first: the lowest bit is the one dispatched to.
    benchmark::AddCustomContext("instruction_set", hwy::TargetName(targets & -targets));
    return true;
}();
} // namespace
