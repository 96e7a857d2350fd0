// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PatternFile.h"
#include "RunDriver.h"

class CSlide;

// The box a run asks for: --size read against a flat (2D) or deep start whose own box is
// `start`, clamped as the slide clamps it. False, with the reason, when the count of numbers
// does not fit: a flat box takes one or two, a deep one one or three.
bool ResolveBox(const CRunOptions& options, bool flat, const int start[3], int box[3],
                std::string& error);

// The pattern moved into a box of the given (clamped) size, its middle on the box's middle;
// cells that fall outside are dropped and counted.
CPattern CentreInBox(const CPattern& pattern, const int box[3], std::size_t& dropped);

// The slide as the run starts: the preset as a new document sets it up, or the pattern, then
// the rule, the limits, the threads and the cluster. Seeds the random numbers first.
CRunResult SetUpSlide(const CRunOptions& options, CSlide& slide);
