#pragma once

#include "WinApp.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the command line asks for, read before any window exists.
struct CParsedCommandLine
{
    enum class EAction
    {
        Run,
        ShowHelp,
        ShowVersion,
        Fail
    };

    EAction action = EAction::Run;
    CCommandLineInfo info;
    QString output;   // what to print: the help, the version or the error
    QString platform; // a platform named with -platform, empty when none
};

// Parses the arguments (the program's name first); the window system's own options are
// left to it.
CParsedCommandLine ParseCommandLine(const QStringList& arguments);

// True when a window system can be reached: a platform was named, or the environment names
// a display. Without one the program says so instead of aborting.
bool HasDisplay(const QString& platform, const QProcessEnvironment& environment);
