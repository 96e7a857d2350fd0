#include "RunProgram.h"

#include "PatternFile.h"
#include "RuleNotation.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace
{
// Conway's glider and pentadecathlon as the 2D pattern collections publish them.
constexpr const char* GLIDER_RLE = "#N Glider\nx = 3, y = 3, rule = B3/S23\nbob$2bo$3o!\n";
constexpr const char* PENTADECATHLON_RLE =
    "#N Pentadecathlon\nx = 10, y = 3, rule = B3/S23\n2bo4bo2b$2ob4ob2o$2bo4bo2b!\n";

// Bays' Life 5766 holds Conway's Life as two equal layers: a cell and its twin count one
// another, and each of the 2D neighbours twice. His glider is the doubled Conway glider.
std::string BaysGliderRle3()
{
    CPattern pattern;
    pattern.x = 30;
    pattern.y = 30;
    pattern.z = 12;
    CRuleError error;
    ParseRule("5766", pattern.rules, error);
    const int glider[5][2] = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int z = 5; z <= 6; ++z)
        for (const auto& [x, y] : glider)
            pattern.cells.push_back(z << 20 | (y + 10) << 10 | (x + 10));
    std::sort(pattern.cells.begin(), pattern.cells.end());
    return WritePattern(pattern, CPatternFormat::Rle3);
}

bool WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

CPattern Read(const QString& path)
{
    CPattern pattern;
    CPatternError error;
    if (!ReadPatternFile(path.toStdString(), pattern, error))
        QTest::qFail(error.message.c_str(), __FILE__, __LINE__);
    return pattern;
}

std::vector<CellKey> Shifted(const std::vector<CellKey>& cells, int dx, int dy, int dz)
{
    std::vector<CellKey> moved;
    for (const CellKey key : cells)
        moved.push_back(key + (dz << 20) + (dy << 10) + dx);
    return moved;
}
} // namespace

// Published patterns run through ostrel-run come back after their period, and files it
// cannot read end the run with the file and the line at fault.
class RunPatternTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void ReturnsAfterItsPeriod_data();
    void ReturnsAfterItsPeriod();
    void RefusesPatternsItCannotRead_data();
    void RefusesPatternsItCannotRead();

private:
    QTemporaryDir m_dir;
};

void RunPatternTest::ReturnsAfterItsPeriod_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<int>("period");
    QTest::addColumn<QList<int>>("shift");
    QTest::newRow("Bays' 5766 glider")
        << QStringLiteral("bays.rle3") << QByteArray::fromStdString(BaysGliderRle3())
        << QStringList{} << 4 << QList<int>{1, 1, 0};
    QTest::newRow("pentadecathlon centred in a larger box")
        << QStringLiteral("pentadecathlon.rle") << QByteArray(PENTADECATHLON_RLE)
        << QStringList{"--size", "40"} << 15 << QList<int>{0, 0, 0};
    QTest::newRow("glider centred in a larger box")
        << QStringLiteral("glider.rle") << QByteArray(GLIDER_RLE) << QStringList{"--size", "30,20"}
        << 4 << QList<int>{1, 1, 0};
}

void RunPatternTest::ReturnsAfterItsPeriod()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, size);
    QFETCH(int, period);
    QFETCH(QList<int>, shift);
    const QString input = m_dir.filePath(name);
    QVERIFY(WriteFile(input, text));
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')));
    const QString start = m_dir.filePath(QStringLiteral("start") + extension);
    const QString end = m_dir.filePath(QStringLiteral("end") + extension);
    const QString csv = m_dir.filePath(QStringLiteral("period.csv"));

    const CRunOutput first =
        RunOstrelRun(size + QStringList{input, "--generations", "0", "--save", start, "--quiet"});
    QVERIFY2(first.code == 0, first.err.constData());
    const CRunOutput run =
        RunOstrelRun(size + QStringList{input, "--generations", QString::number(period), "--csv",
                                        csv, "--save", end, "--quiet"});
    QVERIFY2(run.code == 0, run.err.constData());

    const std::vector<CCsvRow> rows = ParseCsv(ReadAll(csv));
    QCOMPARE(rows.size(), static_cast<std::size_t>(period + 1));
    QCOMPARE(rows.back().population, rows.front().population);
    // Between, it is another pattern: not one live cell stays put through the whole period.
    bool changed = false;
    for (const CCsvRow& row : rows)
        changed = changed || row.deaths > 0;
    QVERIFY(changed);

    const CPattern before = Read(start);
    const CPattern after = Read(end);
    QVERIFY(!before.cells.empty());
    const std::array<int, 3> boxBefore = {before.x, before.y, before.z};
    const std::array<int, 3> boxAfter = {after.x, after.y, after.z};
    QVERIFY(boxAfter == boxBefore);
    QVERIFY(after.rules == before.rules);
    QVERIFY(after.cells == Shifted(before.cells, shift[0], shift[1], shift[2]));
    if (!size.isEmpty())
    {
        // Centred in the box the run was given.
        const QStringList sides = size[1].split(QLatin1Char(','));
        QCOMPARE(before.x, sides[0].toInt());
        QCOMPARE(before.y, sides.value(1, sides[0]).toInt());
    }
}

void RunPatternTest::RefusesPatternsItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text"); // null: no file at all
    QTest::addColumn<QString>("where");   // what the message must hold beyond the file name
    QTest::newRow("missing file") << QStringLiteral("missing.rle3") << QByteArray() << QString();
    QTest::newRow("bad cells on line 3")
        << QStringLiteral("bad.rle")
        << QByteArray("#N Broken\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3q!\n")
        << QStringLiteral(":3");
    QTest::newRow("a folder") << QStringLiteral("folder.rle3") << QByteArray() << QString();
}

void RunPatternTest::RefusesPatternsItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    const QString path = m_dir.filePath(name);
    if (!text.isNull())
        QVERIFY(WriteFile(path, text));
    else if (name.startsWith(QStringLiteral("folder")))
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    const QString save = m_dir.filePath(QStringLiteral("never.rle3"));
    const CRunOutput run = RunOstrelRun({path, "--generations", "1", "--save", save});
    QVERIFY(run.finished);
    QCOMPARE(run.code, 1);
    const QString err = QString::fromLocal8Bit(run.err);
    QVERIFY2(err.contains(path + where), qPrintable(err));
    QVERIFY(!QFile::exists(save));
}

QTEST_GUILESS_MAIN(RunPatternTest)
#include "RunPatternTest.moc"
