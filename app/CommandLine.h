// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What the command line asks for before the application object exists: help and version need
// no display, and the display and the platform plugin have to be checked before Qt tries them.
struct EarlyCommandLine
{
    enum class Action
    {
        Continue,
        ShowHelp,
        ShowHelpAll, // the help with the window system's options: see showHelpAll()
        ShowVersion,
        Fail
    };

    Action action = Action::Continue;
    QString output;   // what to print: the help, the version or the error
    QString platform; // the value of -platform, empty when none was given
    QString display;  // the value of -display, empty when none was given
};

// The arguments as main() gets them, the program's name first. Qt's own options are still in
// the list; only -platform and -display are read, and refused without a value.
EarlyCommandLine readEarlyCommandLine(const QStringList& arguments);

// Prints the help with the window system's options, which only an application object can list,
// and ends the process with 0. The object is made on the offscreen platform, so no display is
// needed.
[[noreturn]] void showHelpAll();

// Empty when the window system can be reached; otherwise the reason, one line. `canConnectToX`
// tries an X display by name.
QString findDisplayProblem(const QString& platform, const QString& display,
                           const QProcessEnvironment& environment,
                           const std::function<bool(const QString&)>& canConnectToX);

// Empty when the platform asked for by -platform or QT_QPA_PLATFORM ("xcb", "wayland;xcb")
// names one of the `installed` plugins, or when nothing is asked for or nothing is known to be
// installed; otherwise the reason, one line.
QString findPlatformProblem(const QString& platform, const QProcessEnvironment& environment,
                            const QStringList& installed);

// What the command line asks for once the application object has taken the window system's
// options out of it: a file to start with, or an error.
struct ParsedCommandLine
{
    enum class Action
    {
        Run,
        Fail
    };

    Action action = Action::Run;
    // The pattern file to open, as the bytes the system gave: a name that is not valid in the
    // locale's encoding stays the name of the file. Empty for none.
    QByteArray file;
    QString output; // the error with the usage
};

// The arguments as the application object leaves them in argv, the program's name first.
ParsedCommandLine parseCommandLine(const QList<QByteArray>& arguments);

// argv as a list, byte for byte.
QList<QByteArray> rawArguments(int argc, char** argv);
