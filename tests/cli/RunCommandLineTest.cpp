// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunProgram.h"

#include <QTemporaryDir>
#include <QtTest>

// The command line of ostrel-run: what it refuses, what it takes at the edges, help and
// version, all without a display.
class RunCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void RefusesWithUsageNamingTheOption_data();
    void RefusesWithUsageNamingTheOption();
    void TakesValuesAtTheEdges_data();
    void TakesValuesAtTheEdges();
    void HelpAndVersionGoToStandardOutput();
};

void RunCommandLineTest::RefusesWithUsageNamingTheOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    const auto row = [](const char* name, QStringList arguments, const char* named)
    { QTest::newRow(name) << arguments << QString::fromLatin1(named); };
    row("unknown option", {"--frobnicate"}, "frobnicate");
    row("missing value", {"--csv"}, "csv");
    row("preset 4d", {"--preset", "4d"}, "--preset");
    row("size of four numbers", {"--size", "10,20,30,40"}, "--size");
    row("size not a number", {"--size", "big"}, "--size");
    row("size with a gap", {"--size", "10,,10"}, "--size");
    row("2d preset with a deep size", {"--preset", "2d", "--size", "50,50,50"}, "--size");
    row("3d preset with a flat size", {"--preset", "3d", "--size", "50,50"}, "--size");
    row("rule not a rule", {"--rule", "B3/S23/Q!"}, "--rule");
    row("negative seed", {"--seed", "-1"}, "--seed");
    row("seed above 32 bits", {"--seed", "4294967296"}, "--seed");
    row("negative generations", {"--generations", "-5"}, "--generations");
    row("generations not a number", {"--generations", "many"}, "--generations");
    row("limit1 not a number", {"--limit1", "x"}, "--limit1");
    row("limit2 above 32 bits", {"--limit2", "99999999999"}, "--limit2");
    row("negative threads", {"--threads", "-1"}, "--threads");
    row("too many threads", {"--threads", "5000"}, "--threads");
    row("every 0", {"--every", "0"}, "--every");
    row("image of width 0", {"--image", "0x100"}, "--image");
    row("image of one number", {"--image", "100"}, "--image");
    row("image too wide", {"--image", "9000x10"}, "--image");
    row("angle of one number", {"--angle", "10"}, "--angle");
    row("angle not a number", {"--angle", "10,up"}, "--angle");
    row("zoom not a number", {"--zoom", "near"}, "--zoom");
    row("zoom infinite", {"--zoom", "inf"}, "--zoom");
    row("style 4", {"--style", "4"}, "--style");
    row("colour above 24 bits", {"--colors", "0x1000000,0"}, "--colors");
    row("colours by name", {"--colors", "red,blue"}, "--colors");
    row("one colour", {"--colors", "255"}, "--colors");
    row("save of unknown format", {"--save", "out.txt"}, "--save");
    row("two patterns", {"a.rle3", "b.rle3"}, "b.rle3");
    row("preset and pattern", {"--preset", "2d", "a.rle"}, "--preset");
}

void RunCommandLineTest::RefusesWithUsageNamingTheOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Nothing may be written when the command line is refused.
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    const CRunOutput run = RunOstrelRun(QStringList{"--csv", csv} + arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.code, 2);
    const QString err = QString::fromLocal8Bit(run.err);
    QVERIFY2(err.contains(named), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Usage: ostrel-run")), qPrintable(err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(csv));
}

void RunCommandLineTest::TakesValuesAtTheEdges_data()
{
    QTest::addColumn<QStringList>("arguments");
    const auto row = [](const char* name, QStringList arguments)
    { QTest::newRow(name) << arguments; };
    row("zoom beyond 40 is clamped", {"--zoom", "100"});
    row("zoom below 1 is clamped", {"--zoom", "0.1"});
    row("angles wrap", {"--angle", "-10,370"});
    row("size below the minimum is clamped", {"--size", "1"});
    row("size above the maximum is clamped", {"--preset", "2d", "--size", "5000,20"});
    row("colour extremes", {"--colors", "0xFFFFFF,0"});
    row("decimal colours", {"--colors", "255,65280"});
    row("seed 0", {"--seed", "0"});
    row("seed at 32 bits", {"--seed", "4294967295"});
    row("option=value form", {"--generations=2", "--style=3"});
    row("negative limits mean off", {"--limit1", "-5", "--limit2", "-1"});
    row("threads 0 means all", {"--threads", "0"});
    row("2d size of one number", {"--preset", "2D", "--size", "30"});
}

void RunCommandLineTest::TakesValuesAtTheEdges()
{
    QFETCH(QStringList, arguments);
    const CRunOutput run =
        RunOstrelRun(QStringList{"--generations", "1", "--csv", "-", "--quiet"} + arguments);
    QVERIFY(run.finished);
    QVERIFY2(run.code == 0, run.err.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(!ParseCsv(run.out).empty());
}

void RunCommandLineTest::HelpAndVersionGoToStandardOutput()
{
    const CRunOutput help = RunOstrelRun({"--help"});
    QCOMPARE(help.code, 0);
    const QString text = QString::fromLocal8Bit(help.out);
    QVERIFY(text.startsWith(QStringLiteral("Usage: ostrel-run")));
    for (const char* option :
         {"--preset", "--size",   "--rule",    "--seed",    "--cluster", "--generations",
          "--spawn",  "--limit1", "--limit2",  "--threads", "--csv",     "--png",
          "--every",  "--image",  "--angle",   "--zoom",    "--style",   "--colors",
          "--save",   "--quiet",  "--version", "PATTERN"})
        QVERIFY2(text.contains(QString::fromLatin1(option)), option);

    const CRunOutput version = RunOstrelRun({"--version"});
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, QByteArray("ostrel-run " OSTREL_VERSION "\n"));
}

QTEST_GUILESS_MAIN(RunCommandLineTest)
#include "RunCommandLineTest.moc"
