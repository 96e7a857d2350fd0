// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdlib>
#include <vector>

namespace
{
// Longer errors are cut: an option can be any size, and the message should stay one screen.
constexpr qsizetype maxErrorChars = 200;

// The translation context of the command line's texts.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// Our options, the same before and after the application object exists.
struct OstrelOptions
{
    OstrelOptions() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            CommandLine::tr("Ostrel, a simulator of the Game of Life in three dimensions."));
        // "-fast" is one unknown option, not the four letters f, a, s and t.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(
            QStringLiteral("file"),
            CommandLine::tr("A Life pattern to open at the start: 3D (.rle3) or 2D (.rle)."),
            QStringLiteral("[file]"));
    }

    // Without an application object the usage line cannot name the program itself.
    QString usage() const
    {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("ostrel"));
        return text;
    }

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
};

QString cut(const QString& text)
{
    if (text.size() <= maxErrorChars)
        return text;
    return text.left(maxErrorChars) + QStringLiteral("... (%1 characters)").arg(text.size());
}

// "platform" for -platform and --platform, as Qt reads its own options; empty for the rest.
QString windowSystemOptionName(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return {};
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return name == QStringLiteral("platform") || name == QStringLiteral("display") ? name
                                                                                   : QString();
}

// The first platform Qt will try: "xcb" of "xcb:option=1;wayland".
QString firstPlatform(const QString& platforms)
{
    return platforms.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
}
} // namespace

EarlyCommandLine readEarlyCommandLine(const QStringList& arguments)
{
    EarlyCommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i)
    {
        const QString name = windowSystemOptionName(arguments[i]);
        if (name.isEmpty())
            continue;
        // A platform or display name never starts with a dash: that is the next option.
        if (i + 1 == arguments.size() || arguments[i + 1].startsWith(QLatin1Char('-')))
        {
            result.action = EarlyCommandLine::Action::Fail;
            result.output =
                QStringLiteral("ostrel: %1\n")
                    .arg(CommandLine::tr("the option -%1 needs a value, as in -%1 %2")
                             .arg(name, name == QStringLiteral("platform") ? QStringLiteral("xcb")
                                                                           : QStringLiteral(":0")));
            return result;
        }
        (name == QStringLiteral("platform") ? result.platform : result.display) = arguments[++i];
    }

    // The window system's options are still in the list, so errors wait for ParseCommandLine.
    OstrelOptions options;
    options.parser.parse(arguments);
    if (options.parser.isSet(QStringLiteral("help-all")))
        result.action = EarlyCommandLine::Action::ShowHelpAll;
    else if (options.parser.isSet(options.help))
        result.action = EarlyCommandLine::Action::ShowHelp;
    else if (options.parser.isSet(options.version))
        result.action = EarlyCommandLine::Action::ShowVersion;
    if (result.action == EarlyCommandLine::Action::ShowHelp)
        result.output = options.usage();
    else if (result.action == EarlyCommandLine::Action::ShowVersion)
        result.output =
            QStringLiteral("%1 %2\n").arg(QString::fromUtf8(PRODUCT_NAME), PRODUCT_VERSION);
    return result;
}

void showHelpAll()
{
    // Named "ostrel", not by the path it was started from, in the usage line.
    static char program[] = "ostrel";
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char*> offscreenArgv = {program, platformOption, offscreen, nullptr};
    int offscreenArgc = 3;
    const QGuiApplication application(offscreenArgc, offscreenArgv.data());
    OstrelOptions options;
    // Prints our options and the ones the application object adds, then exits.
    options.parser.process(QStringList{QString::fromLatin1(program), QStringLiteral("--help-all")});
    std::exit(EXIT_SUCCESS);
}

QString findDisplayProblem(const QString& platform, const QString& display,
                           const QProcessEnvironment& environment,
                           const std::function<bool(const QString&)>& canConnectToX)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString chosen = firstPlatform(
        platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform);
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const QString xDisplay =
        display.isEmpty() ? environment.value(QStringLiteral("DISPLAY")) : display;
    if (chosen.startsWith(QStringLiteral("wayland")))
        return wayland ? QString()
                       : CommandLine::tr("no Wayland display found; set WAYLAND_DISPLAY");
    if (!chosen.isEmpty() && chosen != QStringLiteral("xcb"))
        return {}; // offscreen, vnc, eglfs and the like need no display server
    if (chosen.isEmpty() && wayland &&
        (xDisplay.isEmpty() ||
         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland")))
        return {}; // a Wayland session: Qt takes Wayland
    if (xDisplay.isEmpty())
        return CommandLine::tr("no display found; set DISPLAY or run under a desktop session");
    if (!canConnectToX(xDisplay))
        return CommandLine::tr("cannot connect to the X display %1").arg(cut(xDisplay));
    return {};
#else
    Q_UNUSED(platform);
    Q_UNUSED(display);
    Q_UNUSED(environment);
    Q_UNUSED(canConnectToX);
    return {};
#endif
}

QString findPlatformProblem(const QString& platform, const QProcessEnvironment& environment,
                            const QStringList& installed)
{
    const QString asked =
        platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform;
    if (asked.trimmed().isEmpty() || installed.isEmpty())
        return {};
    // Qt tries the names in turn: one that is there is enough.
    const QStringList tried = asked.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : tried)
        if (installed.contains(firstPlatform(entry), Qt::CaseInsensitive))
            return {};
    return CommandLine::tr("no platform plugin %1 is installed; there are %2")
        .arg(cut(asked), installed.join(QStringLiteral(", ")));
}

QList<QByteArray> rawArguments(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

ParsedCommandLine parseCommandLine(const QList<QByteArray>& arguments)
{
    ParsedCommandLine result;
    OstrelOptions options;
    const auto fail = [&](const QString& error)
    {
        result.action = ParsedCommandLine::Action::Fail;
        result.output = QStringLiteral("ostrel: %1\n%2").arg(cut(error), options.usage());
        return result;
    };
    QStringList decoded;
    for (const QByteArray& argument : arguments)
        decoded << QFile::decodeName(argument);
    if (!options.parser.parse(decoded))
        return fail(options.parser.errorText());
    // Our options take no value: the positional arguments are the ones without a dash, and
    // every one after "--". Their bytes are kept as they came.
    QList<QByteArray> files;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i)
    {
        const QByteArray& argument = arguments[i];
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || !argument.startsWith('-') || argument == "-")
            files << argument;
    }
    if (files.size() != options.parser.positionalArguments().size())
        return fail(CommandLine::tr("the arguments cannot be told apart"));
    if (files.size() > 1)
        return fail(CommandLine::tr("one file at most, not %1").arg(files.size()));
    if (!files.isEmpty())
        result.file = files.front();
    return result;
}
