// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "DisplayProbe.h"
#include "Images.h"
#include "MainWindow.h"
#include "PaintThreads.h"
#include "Version.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <exception>

namespace
{
void printError(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("ostrel: %1\n").arg(text)), stderr);
}
} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Help and version need no display, and a display that cannot be reached has to be found
    // out before Qt tries it, which ends the process: all this comes before the application
    // object.
    const EarlyCommandLine early = readEarlyCommandLine(arguments);
    switch (early.action)
    {
    case EarlyCommandLine::Action::ShowHelp:
    case EarlyCommandLine::Action::ShowVersion:
        std::fputs(qPrintable(early.output), stdout);
        return 0;
    case EarlyCommandLine::Action::ShowHelpAll:
        showHelpAll();
    case EarlyCommandLine::Action::Fail:
        std::fputs(qPrintable(early.output), stderr);
        return 2;
    case EarlyCommandLine::Action::Continue:
        break;
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString problem = findPlatformProblem(early.platform, environment, installedPlatformPlugins());
    if (problem.isEmpty())
        problem =
            findDisplayProblem(early.platform, early.display, environment, canConnectToXDisplay);
    if (!problem.isEmpty())
    {
        printError(problem);
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(ORGANISATION));
    QApplication::setApplicationName(QString::fromUtf8(INTERNAL_NAME));
    QApplication::setApplicationVersion(QString::fromUtf8(PRODUCT_VERSION));
    QApplication::setWindowIcon(AppIcon());
    // Lets Wayland desktops match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvex.Ostrel"));

    // The application object has taken its own options out of argv: the rest are ours.
    const ParsedCommandLine commandLine = parseCommandLine(rawArguments(argc, argv));
    if (commandLine.action == ParsedCommandLine::Action::Fail)
    {
        std::fputs(qPrintable(commandLine.output), stderr);
        return 2;
    }

    keepPaintThreads();
    try
    {
        MainWindow window;
        window.show();
        // Opened into the new document: one that cannot be read leaves it after its message.
        if (!commandLine.file.isEmpty())
            window.openLocalFile(commandLine.file);
        return application.exec();
    }
    catch (const std::exception& error)
    {
        printError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
