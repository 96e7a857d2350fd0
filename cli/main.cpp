// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunDriver.h"
#include "RunOptions.h"

#include <csignal>
#include <cstdio>
#include <exception>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

// The first Ctrl+C ends the run after the generation under way; a second one ends it at once.
void InstallStopHandler()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    // No application object: nothing here needs a display or an event loop.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CRunCommandLine commandLine = ParseRunCommandLine(arguments);
    switch (commandLine.action)
    {
    case CRunCommandLine::EAction::ShowHelp:
    case CRunCommandLine::EAction::ShowVersion:
        std::fputs(qPrintable(commandLine.output), stdout);
        return RUN_OK;
    case CRunCommandLine::EAction::Fail:
        std::fputs(qPrintable(commandLine.output), stderr);
        return RUN_BAD_USAGE;
    case CRunCommandLine::EAction::Run:
        break;
    }

    InstallStopHandler();
    CRunResult result;
    try
    {
        result = RunHeadless(commandLine.options, &g_stop);
    }
    catch (const std::exception& error)
    {
        // Whatever the run did not expect ends it with a message, not an abort.
        result = {RUN_FAILED, error.what()};
    }
    if (!result.message.empty())
        std::fprintf(stderr, "ostrel-run: %s\n", result.message.c_str());
    if (result.code == RUN_BAD_USAGE)
        std::fputs(qPrintable(RunUsage()), stderr);
    return result.code;
}
