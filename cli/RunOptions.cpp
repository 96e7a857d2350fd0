// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunOptions.h"

#include "ArgumentBytes.h"
#include "PatternFile.h"
#include "VideoFormat.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Translation context of the driver's messages.
struct CRunText
{
    Q_DECLARE_TR_FUNCTIONS(ostrel_run)
};

constexpr int MAX_THREADS = 1024;
constexpr std::int64_t MAX_GENERATIONS = 1000000000;

struct COptionEntry
{
    const char* name;
    const char* valueName; // null for a flag
    const char* description;
};

// In the order the usage lists them.
const COptionEntry OPTION_TABLE[] = {
    {"preset", "2d|3d", QT_TRANSLATE_NOOP("ostrel_run", "Start from the 2D or 3D preset (3d).")},
    {"size", "X[,Y,Z]",
     QT_TRANSLATE_NOOP("ostrel_run", "Box size: one number for a cube (a square in 2D), X,Y for "
                                     "a flat box, X,Y,Z for a deep one; clamped to 10..1000 "
                                     "(depth 1..1000). A pattern is centred in it.")},
    {"rule", "RULE",
     QT_TRANSLATE_NOOP("ostrel_run", "A rule in the notation of the Life Rules panel.")},
    {"seed", "N",
     QT_TRANSLATE_NOOP("ostrel_run", "Seed the random clusters with N instead of the clock.")},
    {"cluster", nullptr,
     QT_TRANSLATE_NOOP("ostrel_run", "Add a centred random cluster (always done for a preset).")},
    {"generations", "N", QT_TRANSLATE_NOOP("ostrel_run", "Generations to run (100).")},
    {"spawn", nullptr,
     QT_TRANSLATE_NOOP("ostrel_run", "Add a random cluster when the population stagnates, as the "
                                     "window's Auto Spawn does.")},
    {"limit1", "N",
     QT_TRANSLATE_NOOP("ostrel_run", "Respawn below this population (off when 0 or less).")},
    {"limit2", "N",
     QT_TRANSLATE_NOOP("ostrel_run", "Refuse births above this population (off when 0 or less).")},
    {"threads", "N", QT_TRANSLATE_NOOP("ostrel_run", "Engine threads; 0 for all (0).")},
    {"csv", "FILE|-",
     QT_TRANSLATE_NOOP("ostrel_run", "One line per generation: generation,population,births,"
                                     "stable,deaths,step_ms; - for standard output.")},
    {"png", "DIR",
     QT_TRANSLATE_NOOP("ostrel_run", "Write a picture every --every generations as "
                                     "DIR/gen-000123.png.")},
    {"video", "FILE",
     QT_TRANSLATE_NOOP("ostrel_run", "Write the same pictures as --png, a frame each, as a video: "
                                     ".mp4 H.264, .webm VP9, .mkv lossless FFV1.")},
    {"fps", "N", QT_TRANSLATE_NOOP("ostrel_run", "Frames a second of the video (30).")},
    {"every", "K", QT_TRANSLATE_NOOP("ostrel_run", "Generations between pictures (1).")},
    {"image", "WxH", QT_TRANSLATE_NOOP("ostrel_run", "Picture size in pixels (1000x1000).")},
    {"angle", "X,Y", QT_TRANSLATE_NOOP("ostrel_run", "View angles in degrees (140,45).")},
    {"zoom", "Z", QT_TRANSLATE_NOOP("ostrel_run", "Zoom, 1 to 40 (14).")},
    {"style", "0..3",
     QT_TRANSLATE_NOOP("ostrel_run", "Draw style: 0 circles, 1 circles without outline, 2 "
                                     "squares, 3 squares without outline (0).")},
    {"colors", "C1,C2",
     QT_TRANSLATE_NOOP("ostrel_run", "Far and near colours as 0xBBGGRR, decimal or hexadecimal "
                                     "(13438215,5460991).")},
    {"save", "FILE",
     QT_TRANSLATE_NOOP("ostrel_run",
                       "Save the last generation as a pattern file (.rle3 or .rle).")},
    {"wrap", nullptr,
     QT_TRANSLATE_NOOP("ostrel_run", "Wrap the box round at its faces, as a torus along all "
                                     "three axes (a .rle3 file says itself whether it wraps).")},
    {"quiet", nullptr, QT_TRANSLATE_NOOP("ostrel_run", "No progress line.")},
};

QString Tr(const char* text)
{
    return CRunText::tr(text);
}

QString Quoted(const QString& name)
{
    return QStringLiteral("--") + name;
}

// A whole decimal integer within [low, high].
std::optional<std::int64_t> ToInteger(const QString& text, std::int64_t low, std::int64_t high)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ToColour(const QString& text)
{
    bool ok = false;
    // Base 0 reads 0x... as hexadecimal and anything else as decimal.
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    if (!ok || value > 0xFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

int NormalAngle(std::int64_t degrees)
{
    return static_cast<int>(((degrees % 360) + 360) % 360);
}

class CValueReader
{
public:
    CValueReader(const QCommandLineParser& parser, CRunOptions& options)
        : m_parser(parser), m_options(options)
    {
    }

    // Reads every value given; on the first bad one returns its message.
    QString ReadAll();

private:
    QString Bad(const char* name, const QString& why) const
    {
        return Tr("bad value '%1' for %2: %3")
            .arg(m_parser.value(QString::fromLatin1(name)), Quoted(QString::fromLatin1(name)), why);
    }
    bool Has(const char* name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    QString Value(const char* name) const { return m_parser.value(QString::fromLatin1(name)); }

    const QCommandLineParser& m_parser;
    CRunOptions& m_options;
};

QString CValueReader::ReadAll()
{
    CRunOptions& o = m_options;
    if (Has("preset"))
    {
        const QString preset = Value("preset").toLower();
        if (preset != QStringLiteral("2d") && preset != QStringLiteral("3d"))
            return Bad("preset", Tr("expected 2d or 3d"));
        o.presetGiven = true;
        o.preset2D = preset == QStringLiteral("2d");
    }
    if (Has("size"))
    {
        const QStringList parts = Value("size").split(QLatin1Char(','));
        if (parts.size() > 3)
            return Bad("size", Tr("expected one, two or three numbers"));
        o.sizeCount = static_cast<int>(parts.size());
        for (int i = 0; i < o.sizeCount; ++i)
        {
            // Any whole number is clamped into the box limits later.
            const auto n = ToInteger(parts[i], -1000000000, 1000000000);
            if (!n)
                return Bad("size", Tr("expected whole numbers separated by commas"));
            o.size[i] = static_cast<int>(*n);
        }
    }
    if (Has("rule"))
    {
        CRuleError error;
        if (!ParseRule(Value("rule").toStdString(), o.rules, error))
            return Bad("rule", Tr("%1 at character %2")
                                   .arg(QString::fromStdString(error.message))
                                   .arg(error.position + 1));
        o.ruleGiven = true;
    }
    if (Has("seed"))
    {
        const auto n = ToInteger(Value("seed"), 0, std::numeric_limits<unsigned>::max());
        if (!n)
            return Bad("seed", Tr("expected a whole number from 0 to %1")
                                   .arg(std::numeric_limits<unsigned>::max()));
        o.seedGiven = true;
        o.seed = static_cast<unsigned>(*n);
    }
    o.cluster = Has("cluster");
    if (Has("generations"))
    {
        const auto n = ToInteger(Value("generations"), 0, MAX_GENERATIONS);
        if (!n)
            return Bad("generations",
                       Tr("expected a whole number from 0 to %1").arg(MAX_GENERATIONS));
        o.generations = *n;
    }
    o.spawn = Has("spawn");
    for (const char* name : {"limit1", "limit2"})
    {
        if (!Has(name))
            continue;
        const auto n = ToInteger(Value(name), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
        if (!n)
            return Bad(name, Tr("expected a whole number"));
        (name[5] == '1' ? o.respawnBelow : o.birthCap) = static_cast<std::int32_t>(*n);
    }
    if (Has("threads"))
    {
        const auto n = ToInteger(Value("threads"), 0, MAX_THREADS);
        if (!n)
            return Bad("threads", Tr("expected a whole number from 0 to %1").arg(MAX_THREADS));
        o.threads = static_cast<unsigned>(*n);
    }
    if (Has("csv"))
    {
        o.csv = EncodeArgument(Value("csv"));
        if (o.csv.empty())
            return Bad("csv", Tr("expected a file name or -"));
    }
    if (Has("png"))
    {
        o.pngDir = EncodeArgument(Value("png"));
        if (o.pngDir.empty())
            return Bad("png", Tr("expected a folder name"));
    }
    if (Has("video"))
    {
        o.video = EncodeArgument(Value("video"));
        if (VideoFormatFromPath(o.video) == EVideoFormat::None)
            return Bad("video", Tr("the name must end in .mp4, .webm or .mkv"));
    }
    if (Has("fps"))
    {
        const auto n = ToInteger(Value("fps"), 1, MAX_FPS);
        if (!n)
            return Bad("fps", Tr("expected a whole number from 1 to %1").arg(MAX_FPS));
        o.fps = static_cast<int>(*n);
    }
    if (Has("every"))
    {
        const auto n = ToInteger(Value("every"), 1, MAX_GENERATIONS);
        if (!n)
            return Bad("every", Tr("expected a whole number from 1 to %1").arg(MAX_GENERATIONS));
        o.every = *n;
    }
    if (Has("image"))
    {
        const QStringList parts = Value("image").toLower().split(QLatin1Char('x'));
        const auto w = parts.size() == 2 ? ToInteger(parts[0], 1, MAX_IMAGE_SIDE) : std::nullopt;
        const auto h = parts.size() == 2 ? ToInteger(parts[1], 1, MAX_IMAGE_SIDE) : std::nullopt;
        if (!w || !h)
            return Bad("image", Tr("expected WIDTHxHEIGHT, each from 1 to %1").arg(MAX_IMAGE_SIDE));
        o.imageWidth = static_cast<int>(*w);
        o.imageHeight = static_cast<int>(*h);
    }
    if (Has("angle"))
    {
        const QStringList parts = Value("angle").split(QLatin1Char(','));
        const auto x = parts.size() == 2 ? ToInteger(parts[0], -1000000, 1000000) : std::nullopt;
        const auto y = parts.size() == 2 ? ToInteger(parts[1], -1000000, 1000000) : std::nullopt;
        if (!x || !y)
            return Bad("angle", Tr("expected two whole numbers of degrees, X,Y"));
        o.angleX = NormalAngle(*x);
        o.angleY = NormalAngle(*y);
    }
    if (Has("zoom"))
    {
        bool ok = false;
        const double zoom = Value("zoom").trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(zoom))
            return Bad("zoom", Tr("expected a number from 1 to 40"));
        o.zoom = std::fmin(std::fmax(zoom, 1.0), 40.0);
    }
    if (Has("style"))
    {
        const auto n = ToInteger(Value("style"), 0, 3);
        if (!n)
            return Bad("style", Tr("expected 0, 1, 2 or 3"));
        o.style = static_cast<int>(*n);
    }
    if (Has("colors"))
    {
        const QStringList parts = Value("colors").split(QLatin1Char(','));
        const auto c1 = parts.size() == 2 ? ToColour(parts[0]) : std::nullopt;
        const auto c2 = parts.size() == 2 ? ToColour(parts[1]) : std::nullopt;
        if (!c1 || !c2)
            return Bad("colors", Tr("expected two colours 0xBBGGRR, from 0 to 0xFFFFFF"));
        o.farColor = *c1;
        o.nearColor = *c2;
    }
    if (Has("save"))
    {
        o.save = EncodeArgument(Value("save"));
        CPatternFormat format{};
        if (!PatternFormatFromPath(o.save, format))
            return Bad("save", Tr("the name must end in .rle3 or .rle"));
    }
    o.wrap = Has("wrap");
    o.quiet = Has("quiet");
    return {};
}
struct CParserOptions
{
    QCommandLineOption help;
    QCommandLineOption version;
};

CParserOptions DescribeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        Tr("ostrel-run, the headless driver of Ostrel: runs the Game of Life in three dimensions "
           "from a preset or a pattern file, without a window, and writes the counters, "
           "pictures and the last generation.\n"
           "Exit status: 0 done; 1 a pattern file that cannot be read, an output that cannot be "
           "written or too little memory; 2 a bad option or value; 130 stopped by Ctrl+C "
           "(SIGINT), 143 by SIGTERM, 141 by a closed output pipe (SIGPIPE), each after writing "
           "the CSV rows so far and the --save file; a second signal while the --save file is "
           "written stops at once and leaves any earlier file as it was."));
    // Qt's own help option would offer --help-all for window system options this program
    // does not take.
    CParserOptions result{
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, Tr("Show this help.")),
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                           Tr("Show the version."))};
    parser.addOption(result.help);
    parser.addOption(result.version);
    for (const COptionEntry& entry : OPTION_TABLE)
    {
        QCommandLineOption option(QString::fromLatin1(entry.name), Tr(entry.description));
        if (entry.valueName)
            option.setValueName(QString::fromLatin1(entry.valueName));
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("PATTERN"),
        Tr("A .rle3 or .rle pattern file to start from; without it, the preset."),
        QStringLiteral("[PATTERN]"));
    return result;
}

QString HelpText(const QCommandLineParser& parser)
{
    // Without an application object the usage line cannot name the program itself.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("ostrel-run"));
    return text;
}
} // namespace

QString RunUsage()
{
    QCommandLineParser parser;
    DescribeOptions(parser);
    return HelpText(parser);
}

CRunCommandLine ParseRunCommandLine(const QStringList& arguments)
{
    CRunCommandLine result;
    QCommandLineParser parser;
    const CParserOptions standard = DescribeOptions(parser);
    const QCommandLineOption& help = standard.help;
    const QCommandLineOption& version = standard.version;

    const auto fail = [&parser, &result](const QString& message)
    {
        result.action = CRunCommandLine::EAction::Fail;
        result.output = QStringLiteral("ostrel-run: %1\n\n%2").arg(message, HelpText(parser));
        return result;
    };

    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help))
    {
        result.action = CRunCommandLine::EAction::ShowHelp;
        result.output = HelpText(parser);
        return result;
    }
    if (parser.isSet(version))
    {
        result.action = CRunCommandLine::EAction::ShowVersion;
        result.output = QStringLiteral("ostrel-run %1\n").arg(QStringLiteral(OSTREL_VERSION));
        return result;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return fail(
            Tr("only one pattern file, got '%1' and '%2'").arg(positional[0], positional[1]));
    if (!positional.isEmpty())
    {
        result.options.pattern = EncodeArgument(positional[0]);
        if (result.options.pattern.empty())
            return fail(Tr("the pattern file name is empty"));
    }

    CValueReader reader(parser, result.options);
    const QString error = reader.ReadAll();
    if (!error.isEmpty())
        return fail(error);
    if (!result.options.pattern.empty() && result.options.presetGiven)
        return fail(Tr("--preset and a pattern file '%1' exclude each other").arg(positional[0]));
    return result;
}
