#include "CommandLine.h"

#include <QProcess>
#include <QtTest>

// The command line: help and version without a display, a clear line instead of an abort
// when there is no display, and bad arguments refused.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void executableAnswersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Ostrel Application 1.0.0.2"
                                 << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: ostrel [options] [file]"
                              << "";
        QTest::newRow("no display") << QStringList{} << 1 << ""
                                    << "ostrel: no display found; set DISPLAY";
        QTest::newRow("file, no display") << QStringList{"life.ost"} << 1 << ""
                                          << "no display found";
        QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << ""
                                        << "Unknown option 'fast'";
        QTest::newRow("two files") << QStringList{"a.ost", "b.ost"} << 2 << ""
                                   << "one file at most";
    }
    void executableAnswersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment()); // no display of any kind
        process.start(QStringLiteral(OSTREL_EXE), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        if (exitCode == 1)
            QCOMPARE(stdErr.count('\n'), 1); // one clear line
    }

    void windowSystemOptionsAreLeftToIt()
    {
        const CParsedCommandLine parsed =
            ParseCommandLine({"ostrel", "-platform", "offscreen", "-reverse", "life.ost"});
        QCOMPARE(parsed.action, CParsedCommandLine::EAction::Run);
        QCOMPARE(parsed.platform, QString("offscreen"));
        QCOMPARE(parsed.info.m_strFileName, QString("life.ost"));
    }

    void displayIsFoundFromPlatformOrEnvironment_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("found");
        QTest::newRow("nothing") << "" << QStringList{} << false;
        QTest::newRow("X display") << "" << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("wayland") << "" << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
        QTest::newRow("offscreen by variable")
            << "" << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        QTest::newRow("xcb without display") << "" << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
        QTest::newRow("offscreen by option") << "offscreen" << QStringList{} << true;
        QTest::newRow("empty display") << "" << QStringList{"DISPLAY="} << false;
    }
    void displayIsFoundFromPlatformOrEnvironment()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, environment);
        QFETCH(bool, found);
        QProcessEnvironment env;
        for (const QString& entry : environment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        QCOMPARE(HasDisplay(platform, env), found);
    }
};

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
