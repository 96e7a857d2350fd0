// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <vector>

namespace
{
// Longer errors are cut: an option can be any size, and the message should stay one screen.
constexpr qsizetype MAX_ERROR_CHARS = 200;

// The translation context of the command line's texts.
class CCommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CCommandLine)
};

// Our options, the same before and after the application object exists.
struct COstrelOptions
{
    COstrelOptions() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            CCommandLine::tr("Ostrel, a simulator of the Game of Life in three dimensions."));
        // "-fast" is one unknown option, not the four letters f, a, s and t.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(
            QStringLiteral("file"),
            CCommandLine::tr("Start with a document of this name; nothing is read from the file."),
            QStringLiteral("[file]"));
    }

    // Without an application object the usage line cannot name the program itself.
    QString Usage() const
    {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("ostrel"));
        return text;
    }

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
};

QString Cut(const QString& text)
{
    if (text.size() <= MAX_ERROR_CHARS)
        return text;
    return text.left(MAX_ERROR_CHARS) + QStringLiteral("... (%1 characters)").arg(text.size());
}

// "platform" for -platform and --platform, as Qt reads its own options; empty for the rest.
QString WindowSystemOptionName(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return {};
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return name == QStringLiteral("platform") || name == QStringLiteral("display") ? name
                                                                                   : QString();
}

// The first platform Qt will try: "xcb" of "xcb:option=1;wayland".
QString FirstPlatform(const QString& platforms)
{
    return platforms.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
}
} // namespace

CEarlyCommandLine ReadEarlyCommandLine(const QStringList& arguments)
{
    CEarlyCommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i)
    {
        const QString name = WindowSystemOptionName(arguments[i]);
        if (name.isEmpty())
            continue;
        // A platform or display name never starts with a dash: that is the next option.
        if (i + 1 == arguments.size() || arguments[i + 1].startsWith(QLatin1Char('-')))
        {
            result.action = CEarlyCommandLine::EAction::Fail;
            result.output =
                QStringLiteral("ostrel: %1\n")
                    .arg(CCommandLine::tr("the option -%1 needs a value, as in -%1 %2")
                             .arg(name, name == QStringLiteral("platform") ? QStringLiteral("xcb")
                                                                           : QStringLiteral(":0")));
            return result;
        }
        (name == QStringLiteral("platform") ? result.platform : result.display) = arguments[++i];
    }

    // The window system's options are still in the list, so errors wait for ParseCommandLine.
    COstrelOptions options;
    options.parser.parse(arguments);
    if (options.parser.isSet(QStringLiteral("help-all")))
        result.action = CEarlyCommandLine::EAction::ShowHelpAll;
    else if (options.parser.isSet(options.help))
        result.action = CEarlyCommandLine::EAction::ShowHelp;
    else if (options.parser.isSet(options.version))
        result.action = CEarlyCommandLine::EAction::ShowVersion;
    if (result.action == CEarlyCommandLine::EAction::ShowHelp)
        result.output = options.Usage();
    else if (result.action == CEarlyCommandLine::EAction::ShowVersion)
        result.output =
            QStringLiteral("%1 %2\n").arg(QString::fromUtf8(PRODUCT_NAME), PRODUCT_VERSION);
    return result;
}

void ShowHelpAll(int argc, char** argv)
{
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char*> offscreenArgv = {argc > 0 ? argv[0] : nullptr, platformOption, offscreen,
                                        nullptr};
    int offscreenArgc = 3;
    const QGuiApplication application(offscreenArgc, offscreenArgv.data());
    COstrelOptions options;
    // Prints our options and the ones the application object adds, then exits.
    options.parser.process(
        QStringList{QCoreApplication::arguments().value(0), QStringLiteral("--help-all")});
    std::exit(EXIT_SUCCESS);
}

QString FindDisplayProblem(const QString& platform, const QString& display,
                           const QProcessEnvironment& environment,
                           const std::function<bool(const QString&)>& canConnectToX)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString chosen = FirstPlatform(
        platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform);
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const QString xDisplay =
        display.isEmpty() ? environment.value(QStringLiteral("DISPLAY")) : display;
    if (chosen.startsWith(QStringLiteral("wayland")))
        return wayland ? QString()
                       : CCommandLine::tr("no Wayland display found; set WAYLAND_DISPLAY");
    if (!chosen.isEmpty() && chosen != QStringLiteral("xcb"))
        return {}; // offscreen, vnc, eglfs and the like need no display server
    if (chosen.isEmpty() && wayland &&
        (xDisplay.isEmpty() ||
         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland")))
        return {}; // a Wayland session: Qt takes Wayland
    if (xDisplay.isEmpty())
        return CCommandLine::tr("no display found; set DISPLAY or run under a desktop session");
    if (!canConnectToX(xDisplay))
        return CCommandLine::tr("cannot connect to the X display %1").arg(Cut(xDisplay));
    return {};
#else
    Q_UNUSED(platform);
    Q_UNUSED(display);
    Q_UNUSED(environment);
    Q_UNUSED(canConnectToX);
    return {};
#endif
}

CParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    CParsedCommandLine result;
    COstrelOptions options;
    const auto fail = [&](const QString& error)
    {
        result.action = CParsedCommandLine::EAction::Fail;
        result.output = QStringLiteral("ostrel: %1\n%2").arg(Cut(error), options.Usage());
        return result;
    };
    if (!options.parser.parse(arguments))
        return fail(options.parser.errorText());
    const QStringList files = options.parser.positionalArguments();
    if (files.size() > 1)
        return fail(CCommandLine::tr("one file at most, not %1").arg(files.size()));
    if (!files.isEmpty())
        result.info.m_strFileName = files.front();
    return result;
}
