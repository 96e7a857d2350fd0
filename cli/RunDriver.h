// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RunOptions.h"

#include <csignal>
#include <string>

// Exit codes of a run.
enum : int
{
    RUN_OK = 0,
    RUN_FAILED = 1,    // unreadable pattern, unwritable output, out of memory
    RUN_BAD_USAGE = 2, // a value that does not fit the pattern or preset
    RUN_INTERRUPTED = 130,
};

struct CRunResult
{
    int code = RUN_OK;
    std::string message; // for standard error; empty when there is nothing to say
};

// One headless run: sets up the slide from the preset or the pattern, steps it, writes the
// CSV rows, the pictures and the last generation. `stop`, when given, is polled between
// generations; once it is set the run ends there and still writes what it has.
CRunResult RunHeadless(const CRunOptions& options, const volatile std::sig_atomic_t* stop);
