#include "CommandLine.h"
#include "OstrelApp.h"
#include "Version.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Help and version need no display, so the command line is read before the application
    // object, which does.
    const CParsedCommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action)
    {
    case CParsedCommandLine::EAction::ShowHelp:
    case CParsedCommandLine::EAction::ShowVersion:
        std::fputs(qPrintable(commandLine.output), stdout);
        return 0;
    case CParsedCommandLine::EAction::Fail:
        std::fputs(qPrintable(commandLine.output), stderr);
        return 2;
    case CParsedCommandLine::EAction::Run:
        break;
    }
    if (!HasDisplay(commandLine.platform, QProcessEnvironment::systemEnvironment()))
    {
        std::fputs("ostrel: no display found; set DISPLAY or run under a desktop session\n",
                   stderr);
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(ORGANISATION));
    QApplication::setApplicationName(QString::fromUtf8(INTERNAL_NAME));
    QApplication::setApplicationVersion(QString::fromUtf8(PRODUCT_VERSION));

    COstrelApp theApp;
    theApp.SetCommandLine(commandLine.info);
    if (!theApp.InitInstance())
        return 1;
    return application.exec();
}
