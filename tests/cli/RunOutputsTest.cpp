// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunProgram.h"

#include "PatternSnapshot.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// What a run writes: the CSV rows, standard output and error, the refusals of outputs that
// cannot be written, the rows and the slide kept on Ctrl+C, the progress line on a terminal,
// and a clear end when memory runs out.
class RunOutputsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void CsvHoldsTheCountersOfEachGeneration();
    void CsvOnStandardOutput();
    void RefusesOutputsItCannotWrite_data();
    void RefusesOutputsItCannotWrite();
    void CtrlCKeepsTheRowsAndTheSlide();
    void ProgressOnlyOnATerminal();
    void OutOfMemoryEndsClearly();

private:
    QTemporaryDir m_dir;
};

void RunOutputsTest::CsvHoldsTheCountersOfEachGeneration()
{
    const QString path = m_dir.filePath(QStringLiteral("counters.csv"));
    const CRunOutput run =
        RunOstrelRun({"--preset", "2d", "--seed", "5", "--generations", "30", "--csv", path});
    QVERIFY2(run.code == 0, run.err.constData());
    // Not a terminal: nothing on standard error, and the CSV went to its file only.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(run.out.isEmpty());
    const std::vector<CCsvRow> rows = ParseCsv(ReadAll(path));
    QCOMPARE(rows.size(), std::size_t{31});
    // Generation 0 is the start: the cluster counted as births, nothing stepped yet.
    QCOMPARE(rows[0].generation, 0);
    QVERIFY(rows[0].population > 0);
    QCOMPARE(rows[0].births, rows[0].population);
    QCOMPARE(rows[0].stable + rows[0].deaths, 0u);
    for (std::size_t g = 1; g < rows.size(); ++g)
    {
        QCOMPARE(rows[g].generation, static_cast<long long>(g));
        // Every cell of the generation before either stayed or died, and the births and
        // deaths make up the change: the columns are the step's own counters.
        QCOMPARE(rows[g].stable + rows[g].deaths, rows[g - 1].population);
        QCOMPARE(rows[g].population, rows[g - 1].population + rows[g].births - rows[g].deaths);
    }
}

void RunOutputsTest::CsvOnStandardOutput()
{
    const CRunOutput run = RunOstrelRun({"--generations", "3", "--csv", "-", "--seed", "2"});
    QVERIFY2(run.code == 0, run.err.constData());
    QCOMPARE(ParseCsv(run.out).size(), std::size_t{4});
}

void RunOutputsTest::RefusesOutputsItCannotWrite_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("why");
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder"));
    const QString file = m_dir.filePath(QStringLiteral("plain-file"));
    QFile plain(file);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString noEntry = QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("csv in a missing folder")
        << QStringList{"--csv", missing + "/rows.csv"} << missing + "/rows.csv" << noEntry;
    QTest::newRow("pictures where a file is")
        << QStringList{"--png", file} << file << QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // Found only when the picture of generation 1 is written, on the writer's thread.
    const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures + "/gen-000001.png/taken"));
    QTest::newRow("a picture's name taken by a folder")
        << QStringList{"--png", pictures} << pictures + "/gen-000001.png" << QString();
    QFile readOnly(m_dir.filePath(QStringLiteral("read-only.rle3")));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    QVERIFY(readOnly.setPermissions(QFileDevice::ReadOwner));
    // Running as root, nothing is read-only.
    if (access(qPrintable(readOnly.fileName()), W_OK) != 0)
        QTest::newRow("save over a read-only file")
            << QStringList{"--save", readOnly.fileName()} << readOnly.fileName()
            << QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("save in a missing folder")
        << QStringList{"--save", missing + "/end.rle3"} << missing + "/end.rle3" << noEntry;
    QTest::newRow("save over a folder")
        << QStringList{"--save", pictures + ".rle3"} << pictures + ".rle3"
        << QString::fromLocal8Bit(std::strerror(EISDIR));
    QVERIFY(QDir().mkpath(pictures + ".rle3"));
    // A 3D box does not fit the 2D format: refused before the run, not after it.
    QTest::newRow("3d slide as 2d pattern")
        << QStringList{"--save", m_dir.filePath(QStringLiteral("deep.rle"))}
        << m_dir.filePath(QStringLiteral("deep.rle")) << QStringLiteral("save as .rle3 instead");
}

void RunOutputsTest::RefusesOutputsItCannotWrite()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QFETCH(QString, why);
    const CRunOutput run = RunOstrelRun(arguments + QStringList{"--generations", "2"});
    QVERIFY(run.finished);
    QCOMPARE(run.code, 1);
    const QString err = QString::fromLocal8Bit(run.err);
    QVERIFY2(err.contains(named), qPrintable(err));
    QVERIFY2(err.contains(why), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("Usage:")), qPrintable(err));
}

void RunOutputsTest::CtrlCKeepsTheRowsAndTheSlide()
{
    const QString csv = m_dir.filePath(QStringLiteral("stopped.csv"));
    const QString save = m_dir.filePath(QStringLiteral("stopped.rle"));
    QProcess process;
    StartRun(process, {"--preset", "2d", "--spawn", "--seed", "3", "--generations", "1000000000",
                       "--csv", csv, "--save", save});
    QVERIFY(process.waitForStarted());
    // Wait for some generations to be under way; the rows are buffered, so watch the time.
    QTest::qWait(500);
    QCOMPARE(process.state(), QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    const CRunOutput run = Finish(process, 30000);
    QVERIFY(run.finished);
    QCOMPARE(run.code, 130);
    QVERIFY2(run.err.contains("interrupted after generation"), run.err.constData());

    // The rows so far, each whole and in order, and the slide of the last one.
    const QByteArray text = ReadAll(csv);
    QVERIFY(text.endsWith('\n'));
    const std::vector<CCsvRow> rows = ParseCsv(text);
    QVERIFY(rows.size() > 2);
    for (std::size_t g = 0; g < rows.size(); ++g)
        QCOMPARE(rows[g].generation, static_cast<long long>(g));
    QVERIFY2(run.err.contains(QByteArray::number(rows.back().generation)), run.err.constData());
    CPattern saved;
    CPatternError error;
    QVERIFY2(ReadPatternFile(save.toStdString(), saved, error), error.message.c_str());
    QCOMPARE(saved.cells.size(), std::size_t{rows.back().population});
}

void RunOutputsTest::ProgressOnlyOnATerminal()
{
    // Standard error on a pseudo-terminal, as when a person runs it.
    const auto onTerminal = [](const std::vector<const char*>& extra)
    {
        std::vector<const char*> argv = {OSTREL_RUN_EXE, "--generations", "25", "--preset",
                                         "2d",           "--seed",        "4"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(nullptr);
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0)
        {
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        QByteArray seen;
        char buffer[4096];
        for (ssize_t n; pid > 0 && (n = read(master, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, n);
        int status = 0;
        if (pid > 0)
            waitpid(pid, &status, 0);
        if (master >= 0)
            close(master);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, seen);
    };
    const auto [code, shown] = onTerminal({});
    QCOMPARE(code, 0);
    QVERIFY2(shown.contains("\r["), shown.constData());
    QVERIFY2(shown.contains("generation 25/25  population "), shown.constData());
    QVERIFY2(shown.contains("gen/s"), shown.constData());
    QVERIFY(shown.endsWith('\n'));

    const auto [quietCode, quiet] = onTerminal({"--quiet"});
    QCOMPARE(quietCode, 0);
    QVERIFY2(quiet.isEmpty(), quiet.constData());
}

namespace
{
CRunOutput RunLimited(int kilobytes, const QString& arguments)
{
    QProcess process;
    process.setProcessEnvironment(HeadlessEnvironment());
    process.start(QStringLiteral("/bin/sh"),
                  {"-c", QStringLiteral("ulimit -v %1 && exec '%2' %3 --threads 1 --quiet")
                             .arg(kilobytes)
                             .arg(QStringLiteral(OSTREL_RUN_EXE), arguments)});
    return Finish(process);
}
} // namespace

void RunOutputsTest::OutOfMemoryEndsClearly()
{
#ifdef OSTREL_RUN_SANITIZED
    QSKIP("a sanitized program cannot start under ulimit -v");
#endif
    // A 1000^3 box that does not fit at all, where a 100^3 one does.
    const CRunOutput setUp = RunLimited(OSTREL_RUN_SET_UP_KB, "--size 1000 --generations 3");
    QVERIFY(setUp.finished);
    QVERIFY2(setUp.code == 1, setUp.err.constData());
    QVERIFY2(setUp.err.contains("ostrel-run: out of memory for a box of 1000 x 1000 x 1000"),
             setUp.err.constData());
    const CRunOutput small = RunLimited(OSTREL_RUN_SET_UP_KB, "--size 100 --generations 3");
    QVERIFY2(small.code == 0, small.err.constData());

    // A box that fits until its growth needs the step's second grid: the rows so far and the
    // last whole generation are kept.
    const QString csv = m_dir.filePath(QStringLiteral("memory.csv"));
    const QString save = m_dir.filePath(QStringLiteral("memory.rle3"));
    const CRunOutput grown =
        RunLimited(OSTREL_RUN_STEP_KB, QStringLiteral("--size 1000 --rule 3D1..26/4..5 --seed 1 "
                                                      "--generations 100 --csv '%1' --save '%2'")
                                           .arg(csv, save));
    QVERIFY(grown.finished);
    QVERIFY2(grown.code == 1, grown.err.constData());
    QVERIFY2(grown.err.contains("ostrel-run: out of memory at generation"), grown.err.constData());
    const std::vector<CCsvRow> rows = ParseCsv(ReadAll(csv));
    QVERIFY(!rows.empty() && rows.size() < 101);
    CPattern saved;
    CPatternError error;
    QVERIFY2(ReadPatternFile(save.toStdString(), saved, error), error.message.c_str());
    QCOMPARE(saved.cells.size(), std::size_t{rows.back().population});
}

QTEST_GUILESS_MAIN(RunOutputsTest)
#include "RunOutputsTest.moc"
