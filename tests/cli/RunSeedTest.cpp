// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunProgram.h"

#include "PatternFile.h"
#include "Slide.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace
{
CCsvRow RowOf(long long generation, const CSlide& slide)
{
    return {generation, slide.GetCellCount(), slide.m_births, slide.m_stable, slide.m_deaths};
}

std::vector<CellKey> CellsOf(CSlide& slide)
{
    std::vector<CellKey> cells;
    slide.ResetCursor();
    int x = 0, y = 0, z = 0;
    while (slide.NextCell(x, y, z))
        cells.push_back(z << 20 | y << 10 | x);
    return cells;
}
} // namespace

// A run with --seed is the same every time, and is what the window does with the same seed:
// the new document's set-up, then its ticks with Auto Spawn on.
class RunSeedTest : public QObject
{
    Q_OBJECT

private slots:
    void SameSeedSameRun();
    void EqualsTheWindowsRun_data();
    void EqualsTheWindowsRun();

private:
    QTemporaryDir m_dir;
};

void RunSeedTest::SameSeedSameRun()
{
    QVERIFY(m_dir.isValid());
    QByteArray csv[3];
    QByteArray saved[3];
    const char* seeds[3] = {"7", "7", "8"};
    for (int i = 0; i < 3; ++i)
    {
        const QString csvPath = m_dir.filePath(QStringLiteral("same%1.csv").arg(i));
        const QString savePath = m_dir.filePath(QStringLiteral("same%1.rle3").arg(i));
        const CRunOutput run = RunOstrelRun({"--seed", seeds[i], "--spawn", "--generations", "40",
                                             "--csv", csvPath, "--save", savePath, "--quiet"});
        QVERIFY2(run.code == 0, run.err.constData());
        csv[i] = ReadAll(csvPath);
        saved[i] = ReadAll(savePath);
        QVERIFY(!saved[i].isEmpty());
    }
    QCOMPARE(ParseCsv(csv[0]), ParseCsv(csv[1]));
    QCOMPARE(saved[0], saved[1]);
    // Another seed gives another cluster.
    QVERIFY(ParseCsv(csv[0]) != ParseCsv(csv[2]));
}

void RunSeedTest::EqualsTheWindowsRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("limit1");
    QTest::addColumn<int>("limit2");
    QTest::addColumn<int>("generations");
    // Seed 3's cluster dies out within 40 generations, so the stagnation rule must act.
    QTest::newRow("3d preset") << QStringList{"--seed", "3"} << false << 0 << 0 << 80;
    QTest::newRow("2d preset") << QStringList{"--seed", "12", "--preset", "2d"} << true << 0 << 0
                               << 200;
    QTest::newRow("3d with limits")
        << QStringList{"--seed", "13", "--limit1", "150", "--limit2", "400"} << false << 150 << 400
        << 40;
}

void RunSeedTest::EqualsTheWindowsRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, flat);
    QFETCH(int, limit1);
    QFETCH(int, limit2);
    QFETCH(int, generations);
    QVERIFY(m_dir.isValid());
    const QString csvPath = m_dir.filePath(QStringLiteral("window.csv"));
    const QString savePath = m_dir.filePath(QStringLiteral("window.rle3"));
    const CRunOutput run = RunOstrelRun(
        arguments + QStringList{"--spawn", "--generations", QString::number(generations), "--csv",
                                csvPath, "--save", savePath, "--quiet"});
    QVERIFY2(run.code == 0, run.err.constData());
    const std::vector<CCsvRow> rows = ParseCsv(ReadAll(csvPath));
    QCOMPARE(rows.size(), static_cast<std::size_t>(generations + 1));

    // The window: the document's new-document set-up with the profile's defaults (in 2D the
    // same set-up after the 2D preset) ...
    CSlide slide(100, 100, 100);
    slide.Seed(arguments[1].toUInt());
    if (flat)
        slide.Preset2D(100);
    else
        slide.Preset3D(100);
    slide.m_respawnBelow = limit1;
    slide.m_birthCap = limit2;
    slide.SetDimensions(100, 100, flat ? 1 : 100);
    slide.EraseAll();
    slide.RandomCluster(true);
    QCOMPARE(rows[0], RowOf(0, slide));
    // ... then the view's ticks with Auto Spawn on: a cluster on the eleventh tick in a row
    // that finds the population it found the tick before.
    std::uint32_t lastPopulation = 0;
    int stagnation = 0;
    int spawns = 0;
    for (int generation = 1; generation <= generations; ++generation)
    {
        const std::uint32_t population = slide.GetCellCount();
        stagnation = population == lastPopulation ? stagnation + 1 : 0;
        if (stagnation > 10)
        {
            slide.RandomCluster(false);
            stagnation = 0;
            ++spawns;
        }
        lastPopulation = population;
        slide.Step();
        QCOMPARE(rows[generation], RowOf(generation, slide));
    }
    // The run must have gone through the stagnation rule or the limits to prove anything.
    QVERIFY(spawns > 0 || limit1 > 0);

    CPattern saved;
    CPatternError error;
    QVERIFY2(ReadPatternFile(savePath.toStdString(), saved, error), error.message.c_str());
    QVERIFY(saved.cells == CellsOf(slide));
}

QTEST_GUILESS_MAIN(RunSeedTest)
#include "RunSeedTest.moc"
