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
    RUN_FAILED = 1,      // unreadable pattern, unwritable output, out of memory
    RUN_BAD_USAGE = 2,   // a value that does not fit the pattern or preset
    RUN_SIGNALLED = 128, // plus the signal that stopped the run, as a shell reports it
};

// What the signals tell a run, set by the program's handlers. The first stop signal ends the
// run after the generation under way; a second one while the run is saving ends the save at
// once.
struct CRunStop
{
    volatile std::sig_atomic_t signal = 0; // the first stop signal, 0 for none
    volatile std::sig_atomic_t saving = 0; // set by the run while it writes the --save file
    volatile std::sig_atomic_t abort = 0;  // a second signal came while saving
};

struct CRunResult
{
    int code = RUN_OK;
    std::string message; // for standard error; empty when there is nothing to say
};

// One headless run: sets up the slide from the preset or the pattern, steps it, writes the
// CSV rows, the pictures and the last generation. `stop`, when given, is polled between
// generations; once a signal is in it the run ends there and still writes what it has. A
// closed output pipe ends the run the same way.
CRunResult RunHeadless(const CRunOptions& options, CRunStop* stop);
