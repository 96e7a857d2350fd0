// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunProgram.h"

#include "PatternSnapshot.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
using CClock = std::chrono::steady_clock;

// ostrel-run started with its arguments as bytes, standard output on a pipe read here and
// standard error in a file, so that names need not be text and the pipe can be closed early.
class CRawRun
{
public:
    CRawRun(const std::vector<std::string>& arguments, const std::string& errPath,
            bool ignorePipeSignal = false)
    {
        int out[2] = {-1, -1};
        if (pipe(out) != 0)
            return;
        std::vector<std::string> all = {OSTREL_RUN_EXE};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(out[1], STDOUT_FILENO);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            signal(SIGPIPE, ignorePipeSignal ? SIG_IGN : SIG_DFL);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
    }
    ~CRawRun()
    {
        if (m_pid > 0 && !m_waited)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        CloseOutput();
    }

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Standard output up to and with its first line end.
    QByteArray FirstLine()
    {
        QByteArray line;
        char c = 0;
        while (!line.endsWith('\n') && read(m_out, &c, 1) == 1)
            line.append(c);
        return line;
    }
    void CloseOutput()
    {
        if (m_out >= 0)
            close(m_out);
        m_out = -1;
    }

    // The exit status, or -1 when it ended otherwise or not within the time.
    int Wait(std::chrono::seconds timeout = std::chrono::seconds(120))
    {
        const auto until = CClock::now() + timeout;
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (CClock::now() > until)
                return -1;
            // Drain what the run writes meanwhile, unless the test closed the pipe.
            char buffer[4096];
            pollfd poller = {m_out, POLLIN, 0};
            if (m_out >= 0 && poll(&poller, 1, 5) > 0 && read(m_out, buffer, sizeof buffer) <= 0)
                CloseOutput();
            else if (m_out < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_waited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_waited = false;
};

std::string Bytes(const QString& path)
{
    return path.toStdString();
}

std::string ReadBytes(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    if (fd >= 0)
        close(fd);
    return text;
}

void WriteBytes(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The names in a folder that hold the given piece.
std::vector<std::string> NamesWith(const std::string& dir, const std::string& piece)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(piece) != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

CPattern ReadSaved(const std::string& path)
{
    CPattern pattern;
    CPatternError error;
    if (!ReadPatternFile(path, pattern, error))
        QTest::qFail(error.message.c_str(), __FILE__, __LINE__);
    return pattern;
}

const char* const GLIDER = OSTREL_RUN_PATTERNS "/bays-5766-glider.rle3";
} // namespace

// ostrel-run at its edges: file names that are not UTF-8, the signals and a closed output
// pipe that end a run, a second signal during the save, and wrapped boxes.
class RunEdgesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Qt cannot name files whose names are not text; they go here.
    void cleanupTestCase() { std::filesystem::remove_all(Bytes(m_dir.path())); }
    void FileNamesAreTheirBytes();
    void ClosedPipeEndsTheRunAsCtrlCDoes_data();
    void ClosedPipeEndsTheRunAsCtrlCDoes();
    void SigtermEndsTheRunAsCtrlCDoes();
    void SecondSignalStopsTheSaveAndKeepsTheOldFile();
    void WrapsOnTheCommandLineAndInFiles();

private:
    std::string Path(const std::string& name) const { return Bytes(m_dir.path()) + "/" + name; }
    QTemporaryDir m_dir;
};

void RunEdgesTest::FileNamesAreTheirBytes()
{
    // Latin-1 and bytes that are no text in any encoding.
    const std::string latin1 = Path("caf\xe9.rle3"), other = Path("\xff\xfe.rle3");
    WriteBytes(latin1, ReadBytes(GLIDER));
    CRawRun run({latin1, "--generations", "4", "--csv", Path("caf\xe9.csv"), "--save", other},
                Path("names.err"));
    QVERIFY(run.Started());
    QCOMPARE(run.Wait(), 0);
    QVERIFY(Exists(other));
    QVERIFY(Exists(Path("caf\xe9.csv")));
    QVERIFY(NamesWith(Bytes(m_dir.path()), "\xef\xbf\xbd").empty()); // no replacement characters

    // The name that is no text is read too, and a missing one is named as given.
    CRawRun again({other, "--generations", "0", "--save", Path("again.rle3")}, Path("again.err"));
    QCOMPARE(again.Wait(), 0);
    QCOMPARE(ReadSaved(Path("again.rle3")), ReadSaved(other));
    CRawRun missing({Path("\xff-missing.rle3")}, Path("missing.err"));
    QCOMPARE(missing.Wait(), 1);
    const std::string err = ReadBytes(Path("missing.err"));
    QVERIFY2(err.find(Path("\xff-missing.rle3") + ": " + std::strerror(ENOENT)) !=
                 std::string::npos,
             err.c_str());
}

void RunEdgesTest::ClosedPipeEndsTheRunAsCtrlCDoes_data()
{
    QTest::addColumn<bool>("ignored");
    QTest::newRow("pipe signal as it comes") << false;
    QTest::newRow("pipe signal ignored by the caller") << true;
}

void RunEdgesTest::ClosedPipeEndsTheRunAsCtrlCDoes()
{
    QFETCH(bool, ignored);
    const std::string save = Path(ignored ? "pipe-ignored.rle" : "pipe.rle");
    // As `ostrel-run … --csv - --save FILE | head -1`.
    CRawRun run({"--preset", "2d", "--spawn", "--seed", "3", "--generations", "1000000000", "--csv",
                 "-", "--save", save},
                Path("pipe.err"), ignored);
    QVERIFY(run.Started());
    QCOMPARE(run.FirstLine(), QByteArray("generation,population,births,stable,deaths,step_ms\n"));
    run.CloseOutput();
    QCOMPARE(run.Wait(), 141);
    const std::string err = ReadBytes(Path("pipe.err"));
    QVERIFY2(err.find("the output pipe was closed after generation") != std::string::npos,
             err.c_str());
    // The last generation, whole.
    const CPattern saved = ReadSaved(save);
    QCOMPARE(saved.z, 1);
    QVERIFY(!saved.cells.empty());
}

void RunEdgesTest::SigtermEndsTheRunAsCtrlCDoes()
{
    const std::string csv = Path("term.csv"), save = Path("term.rle");
    CRawRun run({"--preset", "2d", "--spawn", "--seed", "3", "--generations", "1000000000", "--csv",
                 csv, "--save", save},
                Path("term.err"));
    QVERIFY(run.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QCOMPARE(kill(run.Pid(), SIGTERM), 0);
    QCOMPARE(run.Wait(), 143);
    const std::string err = ReadBytes(Path("term.err"));
    QVERIFY2(err.find("terminated after generation") != std::string::npos, err.c_str());
    const std::vector<CCsvRow> rows = ParseCsv(QByteArray::fromStdString(ReadBytes(csv)));
    QVERIFY(rows.size() > 2);
    QVERIFY2(err.find("generation " + std::to_string(rows.back().generation)) != std::string::npos,
             err.c_str());
    QCOMPARE(ReadSaved(save).cells.size(), std::size_t{rows.back().population});
}

void RunEdgesTest::SecondSignalStopsTheSaveAndKeepsTheOldFile()
{
    // The full 1000^3 box, whose save takes a few seconds.
    std::string full = "3D version=1 size=1000 box=1000,1000,1000\nx=1000 y=1000 z=1000 "
                       "rule=3D5..7/6\n";
    for (int z = 0; z < 1000; ++z)
    {
        for (int y = 0; y < 999; ++y)
            full += "1000o$";
        full += z < 999 ? "1000o/\n" : "1000o!\n";
    }
    WriteBytes(Path("full.rle3"), full);
    full.clear();
    const std::string save = Path("big.rle3");
    WriteBytes(save, "the older file");

    CRawRun run({Path("full.rle3"), "--generations", "0", "--threads", "1", "--save", save},
                Path("second.err"));
    QVERIFY(run.Started());
    // Once the temporary file is there the save is under way.
    const auto until = CClock::now() + std::chrono::seconds(120);
    while (NamesWith(Bytes(m_dir.path()), "big.rle3.part").empty() && CClock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(!NamesWith(Bytes(m_dir.path()), "big.rle3.part").empty());
    QCOMPARE(kill(run.Pid(), SIGINT), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCOMPARE(kill(run.Pid(), SIGINT), 0);
    QCOMPARE(run.Wait(), 130);
    const std::string err = ReadBytes(Path("second.err"));
    QVERIFY2(err.find("the save was stopped") != std::string::npos, err.c_str());
    QCOMPARE(ReadBytes(save), std::string("the older file"));
    QVERIFY(NamesWith(Bytes(m_dir.path()), ".part").empty());
    std::filesystem::remove(Path("full.rle3"));
}

void RunEdgesTest::WrapsOnTheCommandLineAndInFiles()
{
    // Bays' glider moves one cell along x and y every 4 generations: on a torus 10 wide it is
    // back where it started after 40, in a bounded box it has met the faces by then.
    const auto run = [this](const std::string& name, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--save", Path(name)});
        CRawRun r(arguments, Path("wrap.err"));
        if (r.Wait() != 0)
            QTest::qFail(ReadBytes(Path("wrap.err")).c_str(), __FILE__, __LINE__);
        return ReadSaved(Path(name));
    };
    const std::vector<std::string> box = {GLIDER, "--size", "10,10,4"};
    const auto with = [&](std::vector<std::string> more)
    {
        std::vector<std::string> all = box;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const CPattern start = run("start.rle3", with({"--wrap", "--generations", "0"}));
    QVERIFY(start.wrapped);
    QCOMPARE(start.cells.size(), std::size_t{10});
    const CPattern round = run("round.rle3", with({"--wrap", "--generations", "40"}));
    QVERIFY(round.wrapped);
    QCOMPARE(round.cells, start.cells);
    const CPattern bounded = run("bounded.rle3", with({"--generations", "40"}));
    QVERIFY(!bounded.wrapped);
    QVERIFY(bounded.cells != start.cells);
    QVERIFY(ReadBytes(Path("round.rle3")).find(" wrap=1\n") != std::string::npos);

    // A 3D Life program's file, which has no box=, runs wrapped; ours says whether it wraps.
    WriteBytes(Path("life.rle3"), "3D version=1 size=10 pos=0,0,0\nx=3 y=3 z=2 rule=5766\n"
                                  "bob$2bo$3o/bob$2bo$3o!\n");
    QVERIFY(run("life-out.rle3", {Path("life.rle3"), "--generations", "40"}).wrapped);
    QVERIFY(run("reopened.rle3", {Path("round.rle3"), "--generations", "0"}).wrapped);
    QVERIFY(!run("bounded-again.rle3", {Path("bounded.rle3"), "--generations", "0"}).wrapped);
}

QTEST_GUILESS_MAIN(RunEdgesTest)
#include "RunEdgesTest.moc"
