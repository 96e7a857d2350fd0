// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "WinApp.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What the command line asks for before the application object exists: help and version need
// no display, and the display has to be checked before Qt tries it.
struct CEarlyCommandLine
{
    enum class EAction
    {
        Continue,
        ShowHelp,
        ShowHelpAll, // the help with the window system's options: see ShowHelpAll()
        ShowVersion,
        Fail
    };

    EAction action = EAction::Continue;
    QString output;   // what to print: the help, the version or the error
    QString platform; // the value of -platform, empty when none was given
    QString display;  // the value of -display, empty when none was given
};

// The arguments as main() gets them, the program's name first. Qt's own options are still in
// the list; only -platform and -display are read, and refused without a value.
CEarlyCommandLine ReadEarlyCommandLine(const QStringList& arguments);

// Prints the help with the window system's options, which only an application object can list,
// and ends the process with 0. The object is made on the offscreen platform, so no display is
// needed.
[[noreturn]] void ShowHelpAll(int argc, char** argv);

// Empty when the window system can be reached; otherwise the reason, one line. `canConnectToX`
// tries an X display by name.
QString FindDisplayProblem(const QString& platform, const QString& display,
                           const QProcessEnvironment& environment,
                           const std::function<bool(const QString&)>& canConnectToX);

// What the command line asks for once the application object has taken the window system's
// options out of it: a file to start with, or an error.
struct CParsedCommandLine
{
    enum class EAction
    {
        Run,
        Fail
    };

    EAction action = EAction::Run;
    CCommandLineInfo info;
    QString output; // the error with the usage
};

CParsedCommandLine ParseCommandLine(const QStringList& arguments);
