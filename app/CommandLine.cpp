#include "CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QSet>

namespace
{
// Options the window system reads itself; each of the first kind takes a value.
const QSet<QString> QT_VALUE_OPTIONS = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("display"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("geometry"),
    QStringLiteral("session"),
    QStringLiteral("name"),
    QStringLiteral("title"),
};
const QSet<QString> QT_FLAG_OPTIONS = {
    QStringLiteral("reverse"), QStringLiteral("nograb"),      QStringLiteral("dograb"),
    QStringLiteral("sync"),    QStringLiteral("widgetcount"),
};

QString OptionName(const QString& argument)
{
    if (argument.startsWith(QStringLiteral("--")))
        return argument.mid(2);
    if (argument.startsWith(QLatin1Char('-')))
        return argument.mid(1);
    return {};
}
} // namespace

CParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    CParsedCommandLine result;
    QStringList ours;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const QString name = OptionName(arguments[i]);
        if (i > 0 && QT_VALUE_OPTIONS.contains(name) && i + 1 < arguments.size())
        {
            if (name == QStringLiteral("platform"))
                result.platform = arguments[i + 1];
            ++i;
            continue;
        }
        if (i > 0 && QT_FLAG_OPTIONS.contains(name))
            continue;
        ours.append(arguments[i]);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ostrel, a simulator of the Game of Life in three dimensions."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("Start with a document of this name; nothing is read from the file."),
        QStringLiteral("[file]"));

    const auto usage = [&parser]
    {
        // Without an application object the usage line cannot name the program itself.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("ostrel"));
        return text;
    };
    if (!parser.parse(ours))
    {
        result.action = CParsedCommandLine::EAction::Fail;
        result.output = QStringLiteral("ostrel: %1\n%2").arg(parser.errorText(), usage());
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
    {
        result.action = CParsedCommandLine::EAction::ShowHelp;
        result.output = usage();
        return result;
    }
    if (parser.isSet(version))
    {
        result.action = CParsedCommandLine::EAction::ShowVersion;
        result.output =
            QStringLiteral("%1 %2\n").arg(QString::fromUtf8(PRODUCT_NAME), PRODUCT_VERSION);
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
    {
        result.action = CParsedCommandLine::EAction::Fail;
        result.output =
            QStringLiteral("ostrel: one file at most, not %1\n%2").arg(files.size()).arg(usage());
        return result;
    }
    if (!files.isEmpty())
        result.info.m_strFileName = files.front();
    return result;
}

bool HasDisplay(const QString& platform, const QProcessEnvironment& environment)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString chosen =
        platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform;
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (chosen.startsWith(QStringLiteral("xcb")))
        return x11;
    if (chosen.startsWith(QStringLiteral("wayland")))
        return wayland;
    if (!chosen.isEmpty())
        return true; // offscreen, vnc, eglfs and the like need no display server
    return x11 || wayland;
#else
    Q_UNUSED(platform);
    Q_UNUSED(environment);
    return true;
#endif
}
