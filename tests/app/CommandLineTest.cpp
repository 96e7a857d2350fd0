// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "DisplayProbe.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace
{
// An X display number that no server holds: no lock file and no socket.
QString FreeDisplay()
{
    for (int n = 84; n < 400; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return {};
}

QProcessEnvironment Environment(const QStringList& entries)
{
    QProcessEnvironment env;
    for (const QString& entry : entries)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    return env;
}

struct CRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CRun RunProgram(const QStringList& arguments, const QStringList& environment)
{
    QProcess process;
    process.setProcessEnvironment(Environment(environment));
    process.start(QStringLiteral(OSTREL_EXE), arguments);
    CRun run;
    if (!process.waitForFinished(10000))
    {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
} // namespace

// The command line: help and version without a display, one clear line instead of an abort
// when the display is missing or does not answer, and bad arguments refused.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_freeDisplay = FreeDisplay();
        QVERIFY(!m_freeDisplay.isEmpty());
    }

    // DISPLAY_FREE in an argument or the environment stands for a display nobody serves.
    void programAnswersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QStringList none;
        const QStringList offscreen = {"QT_QPA_PLATFORM=offscreen"};
        QTest::newRow("version") << QStringList{"--version"} << none << 0
                                 << QString("Ostrel Application ") + OSTREL_VERSION << "";
        QTest::newRow("help") << QStringList{"--help"} << none << 0
                              << "Usage: ostrel [options] [file]"
                              << "";
        QTest::newRow("help-all lists the window system's options")
            << QStringList{"--help-all"} << none << 0 << "--qwindowgeometry"
            << "";
        QTest::newRow("no display") << none << none << 1 << ""
                                    << "ostrel: no display found; set DISPLAY";
        QTest::newRow("file, no display") << QStringList{"life.ost"} << none << 1 << ""
                                          << "no display found";
        QTest::newRow("display option, no server")
            << QStringList{"-display", "DISPLAY_FREE"} << none << 1 << ""
            << "ostrel: cannot connect to the X display DISPLAY_FREE";
        QTest::newRow("DISPLAY, no server")
            << none << QStringList{"DISPLAY=DISPLAY_FREE"} << 1 << ""
            << "cannot connect to the X display";
        QTest::newRow("platform without a value") << QStringList{"-platform"} << none << 2 << ""
                                                  << "ostrel: the option -platform needs a value";
        QTest::newRow("display followed by an option")
            << QStringList{"--display", "--version"} << none << 2 << ""
            << "the option -display needs a value";
        QTest::newRow("unknown option") << QStringList{"--fast"} << offscreen << 2 << ""
                                        << "Unknown option 'fast'.";
        QTest::newRow("unknown word after one dash") << QStringList{"-fast"} << offscreen << 2 << ""
                                                     << "Unknown option 'fast'.";
        QTest::newRow("window system's options are not ours")
            << QStringList{"-platform", "offscreen", "-reverse", "-qwindowtitle", "t", "--fast"}
            << none << 2 << ""
            << "Unknown option 'fast'.";
        QTest::newRow("two files") << QStringList{"a.ost", "b.ost"} << offscreen << 2 << ""
                                   << "one file at most";
        QTest::newRow("platform not installed")
            << QStringList{"-platform", "bogus"} << none << 1 << ""
            << "ostrel: no platform plugin bogus is installed; there are ";
        QTest::newRow("platform not installed, by variable")
            << none << QStringList{"QT_QPA_PLATFORM=bogus", "DISPLAY=:0"} << 1 << ""
            << "ostrel: no platform plugin bogus is installed";
    }
    void programAnswersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        arguments.replaceInStrings("DISPLAY_FREE", m_freeDisplay);
        environment.replaceInStrings("DISPLAY_FREE", m_freeDisplay);
        err.replace("DISPLAY_FREE", m_freeDisplay);
        const CRun run = RunProgram(arguments, environment);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        if (exitCode == 1)
            QCOMPARE(run.err.count('\n'), 1); // one clear line
    }

    void helpAllIsMoreThanHelp()
    {
        const CRun help = RunProgram({"--help"}, {});
        const CRun helpAll = RunProgram({"--help-all"}, {});
        QVERIFY(!help.out.contains("--platform"));
        QVERIFY(helpAll.out.contains("--platform"));
        for (const CRun& run : {help, helpAll})
        {
            // The program by its name, not by the path it was started from.
            QVERIFY2(run.out.startsWith("Usage: ostrel [options] [file]\n"),
                     qPrintable(run.out.section('\n', 0, 0)));
            QVERIFY(!run.out.contains(QStringLiteral(OSTREL_EXE)));
            // The file is opened as a pattern (the long help wraps the line).
            QVERIFY(run.out.simplified().contains(
                "A Life pattern to open at the start: 3D (.rle3) or 2D (.rle)."));
            QVERIFY(!run.out.contains("nothing is read"));
        }
    }

    void hugeUnknownOptionIsCutInTheMessage()
    {
        const QString option = "--" + QString(130000, 'x');
        const CRun run = RunProgram({option}, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Unknown option 'xxxx"), qPrintable(run.err.left(300)));
        QVERIFY(run.err.size() < 2000);
        QVERIFY(run.err.contains("characters)"));
    }

    void earlyReadingTakesPlatformAndDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        using A = EarlyCommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Continue) << ""
                                 << "";
        QTest::newRow("both, one or two dashes")
            << QStringList{"-platform", "xcb", "--display", ":3", "life.ost"} << int(A::Continue)
            << "xcb"
            << ":3";
        QTest::newRow("Qt's other options pass")
            << QStringList{"-reverse", "-style", "fusion"} << int(A::Continue) << ""
            << "";
        QTest::newRow("help among Qt's options")
            << QStringList{"-platform", "offscreen", "-h"} << int(A::ShowHelp) << "offscreen"
            << "";
        QTest::newRow("version") << QStringList{"-v"} << int(A::ShowVersion) << ""
                                 << "";
        QTest::newRow("help-all") << QStringList{"--help-all"} << int(A::ShowHelpAll) << ""
                                  << "";
        QTest::newRow("display last") << QStringList{"life.ost", "-display"} << int(A::Fail) << ""
                                      << "";
    }
    void earlyReadingTakesPlatformAndDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        arguments.prepend("ostrel");
        const EarlyCommandLine early = readEarlyCommandLine(arguments);
        QCOMPARE(int(early.action), action);
        QCOMPARE(early.platform, platform);
        QCOMPARE(early.display, display);
    }

    // The file's name is kept as the bytes it came as, whether or not the locale can read them.
    void remainingArgumentsNameTheFile_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("none") << QList<QByteArray>{"ostrel"} << QByteArray();
        QTest::newRow("plain") << QList<QByteArray>{"ostrel", "life.rle3"}
                               << QByteArray("life.rle3");
        QTest::newRow("UTF-8") << QList<QByteArray>{"ostrel", "caf\xc3\xa9.rle3"}
                               << QByteArray("caf\xc3\xa9.rle3");
        QTest::newRow("Latin-1") << QList<QByteArray>{"ostrel", "caf\xe9.rle3"}
                                 << QByteArray("caf\xe9.rle3");
        QTest::newRow("bytes no encoding reads")
            << QList<QByteArray>{"ostrel", "\xff\xfe.rle3"} << QByteArray("\xff\xfe.rle3");
        QTest::newRow("after an option")
            << QList<QByteArray>{"ostrel", "--", "-odd\xe9.rle"} << QByteArray("-odd\xe9.rle");
        QTest::newRow("standard input's dash")
            << QList<QByteArray>{"ostrel", "-"} << QByteArray("-");
    }
    void remainingArgumentsNameTheFile()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, file);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.action, ParsedCommandLine::Action::Run);
        QCOMPARE(parsed.file, file);
    }

    void twoFilesAreRefusedWhateverTheirBytes()
    {
        const ParsedCommandLine parsed = parseCommandLine({"ostrel", "caf\xe9.rle3", "b.rle"});
        QCOMPARE(parsed.action, ParsedCommandLine::Action::Fail);
        QVERIFY(parsed.output.startsWith("ostrel: one file at most, not 2\n"));
    }

    // A platform asked for by option or variable must be installed; one of a list is enough.
    void platformProblemNamesWhatIsInstalled_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("problem");
        const QStringList none;
        const QStringList installed = {"offscreen", "xcb"};
        QTest::newRow("nothing asked") << "" << none << installed << "";
        QTest::newRow("installed") << "xcb" << none << installed << "";
        QTest::newRow("other case and options") << "XCB:nograb" << none << installed << "";
        QTest::newRow("by variable")
            << "" << QStringList{"QT_QPA_PLATFORM=offscreen"} << installed << "";
        QTest::newRow("one of a list") << "bogus;xcb" << none << installed << "";
        QTest::newRow("missing")
            << "bogus" << none << installed
            << "no platform plugin bogus is installed; there are offscreen, xcb";
        QTest::newRow("missing by variable")
            << "" << QStringList{"QT_QPA_PLATFORM=wayland"} << installed
            << "no platform plugin wayland is installed";
        QTest::newRow("option before variable")
            << "bogus" << QStringList{"QT_QPA_PLATFORM=xcb"} << installed << "plugin bogus";
        QTest::newRow("none known: Qt's own answer") << "bogus" << none << none << "";
    }
    void platformProblemNamesWhatIsInstalled()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, installed);
        QFETCH(QString, problem);
        const QString found = findPlatformProblem(platform, Environment(environment), installed);
        QCOMPARE(found.isEmpty(), problem.isEmpty());
        QVERIFY2(found.contains(problem), qPrintable(found));
    }

    // Qt's own plugins are found, and read without being loaded.
    void installedPluginsIncludeOffscreen()
    {
        const QStringList installed = installedPlatformPlugins();
        QVERIFY2(installed.contains("offscreen"), qPrintable(installed.join(", ")));
        QVERIFY(installed.contains("minimal"));
    }

    // Which display is tried, and what is said when none can be used. `reachable` is what
    // the X server answers; `tried` the display asked for, empty when none was.
    void displayProblemFollowsPlatformAndDisplay_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("tried");
        const QStringList none;
        QTest::newRow("nothing") << ""
                                 << "" << none << true << "no display found"
                                 << "";
        QTest::newRow("empty DISPLAY")
            << ""
            << "" << QStringList{"DISPLAY="} << true << "no display found"
            << "";
        QTest::newRow("DISPLAY answers") << ""
                                         << "" << QStringList{"DISPLAY=:0"} << true << ""
                                         << ":0";
        QTest::newRow("DISPLAY silent")
            << ""
            << "" << QStringList{"DISPLAY=:0"} << false << "cannot connect to the X display :0"
            << ":0";
        QTest::newRow("display option, no DISPLAY") << ""
                                                    << ":84" << none << true << ""
                                                    << ":84";
        QTest::newRow("display option before DISPLAY")
            << ""
            << ":84" << QStringList{"DISPLAY=:0"} << false << "cannot connect to the X display :84"
            << ":84";
        QTest::newRow("xcb by variable, no display")
            << ""
            << "" << QStringList{"QT_QPA_PLATFORM=xcb"} << true << "no display found"
            << "";
        QTest::newRow("xcb by option before offscreen by variable")
            << "xcb:nograb"
            << "" << QStringList{"QT_QPA_PLATFORM=offscreen"} << true << "no display found"
            << "";
        QTest::newRow("offscreen by variable")
            << ""
            << "" << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << ""
            << "";
        QTest::newRow("offscreen by option") << "offscreen"
                                             << ":84" << none << false << ""
                                             << "";
        QTest::newRow("Wayland") << ""
                                 << "" << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << ""
                                 << "";
        QTest::newRow("Wayland session beside an X display")
            << ""
            << ""
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland", "DISPLAY=:0"}
            << false << ""
            << "";
        QTest::newRow("Wayland chosen, none there")
            << "wayland"
            << "" << QStringList{"DISPLAY=:0"} << true << "no Wayland display found"
            << "";
    }
    void displayProblemFollowsPlatformAndDisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QStringList, environment);
        QFETCH(bool, reachable);
        QFETCH(QString, problem);
        QFETCH(QString, tried);
        QString asked;
        const QString found = findDisplayProblem(platform, display, Environment(environment),
                                                 [&](const QString& name)
                                                 {
                                                     asked = name;
                                                     return reachable;
                                                 });
        QCOMPARE(found.isEmpty(), problem.isEmpty());
        QVERIFY2(found.contains(problem), qPrintable(found));
        QCOMPARE(asked, tried);
    }

    // The probe against real servers: one that is not there, and a virtual one when Xvfb is
    // installed; the program then hands -display to Qt and reads its own options.
    void probeAsksTheRealServer()
    {
        QVERIFY(!canConnectToXDisplay(m_freeDisplay));
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (apt-get install xvfb)");
        QProcess server;
        // Without -noreset the server resets whenever its last client leaves, and refuses
        // connections while it does: the probe's own visits would make the test flaky.
        server.start(xvfb,
                     {m_freeDisplay, "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
        QVERIFY(server.waitForStarted());
        auto stop = qScopeGuard(
            [&]
            {
                server.terminate();
                server.waitForFinished();
            });
        QTRY_VERIFY2_WITH_TIMEOUT(canConnectToXDisplay(m_freeDisplay),
                                  qPrintable(server.readAllStandardError()), 10000);
        const CRun run = RunProgram({"-display", m_freeDisplay, "--fast"}, {});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Unknown option 'fast'."), qPrintable(run.err));
    }

private:
    QString m_freeDisplay;
};

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
