// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the window takes to answer during a heavy run: the File menu opened, a rotation
// asked for and Stop sent, each posted to the event queue as a click would be, timed until
// it is handled. Ticks on a worker (the program as it is) against ticks on the window's
// thread (the reference: the same work driven by a timer in the window's thread), in one
// run. Prints one line per design and the ratio; uses a profile folder of its own.
#include "Document.h"
#include "MainWindow.h"
#include "SlideView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

namespace
{
constexpr int BOX = 320;
constexpr int TRIALS = 12;

struct CDelays
{
    double menuMean = 0, menuMax = 0, stopMean = 0, stopMax = 0, frameMs = 0;
};

// Milliseconds from posting `action` to its running, while the run goes on: it is posted
// from another thread after `offsetMs`, as input arrives from the window system whenever
// it comes, in the middle of a tick or not.
double PostedDelay(const std::function<void()>& action, int offsetMs)
{
    std::atomic<double> delay{-1};
    QElapsedTimer clock;
    std::thread poster(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
            clock.start();
            QMetaObject::invokeMethod(
                qApp,
                [&]
                {
                    action();
                    delay = double(clock.nsecsElapsed()) / 1e6;
                },
                Qt::QueuedConnection);
        });
    while (delay < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    poster.join();
    return delay;
}

void Pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void Seed(Document& doc, SlideView& view)
{
    CSlide& slide = doc.slide();
    slide.Preset3D(BOX);
    // Every cell lives on and none is born: the load stays the same, run after run.
    for (int count = 0; count < RULE_TABLE_SIZE; ++count)
    {
        slide.m_birth[count] = 0;
        slide.m_death[count] = 0;
    }
    slide.EraseAll();
    std::mt19937 random(1);
    for (int z = 0; z < BOX; ++z)
        for (int y = 0; y < BOX; ++y)
            for (int x = 0; x < BOX; ++x)
                if (random() % 4 == 0)
                    slide.AddCell(x, y, z, true);
    view.restartRun();
}

CDelays Measure(MainWindow& window, Document& doc, SlideView& view, bool worker)
{
    Seed(doc, view);
    QElapsedTimer clock;
    clock.start();
    view.simulationTick();
    CDelays delays;
    delays.frameMs = double(clock.nsecsElapsed()) / 1e6;
    // The reference drives the same ticks from a timer on the window's thread.
    QTimer reference;
    QObject::connect(&reference, &QTimer::timeout, [&] { view.simulationTick(); });
    const auto start = [&]
    {
        SettingsValues values = doc.settingsValues();
        values.speed = 10;
        doc.configure(values);
        if (worker)
            view.start();
        else
            reference.start(10);
    };
    QMenu* file = window.menuBar()->actions().at(0)->menu();
    for (int trial = 0; trial < TRIALS; ++trial)
    {
        start();
        Pause(50);
        const double menu =
            PostedDelay([&] { file->popup(window.mapToGlobal(QPoint(10, 10))); }, 7 * trial);
        file->hide();
        const double stop = PostedDelay(
            [&]
            {
                view.stop();
                reference.stop();
            },
            11 * trial);
        delays.menuMean += menu / TRIALS;
        delays.stopMean += stop / TRIALS;
        delays.menuMax = std::max(delays.menuMax, menu);
        delays.stopMax = std::max(delays.stopMax, stop);
        view.finishTick();
    }
    return delays;
}
} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform's notes on what it cannot do are not results.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text)
        {
            if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own profile.
    QTemporaryDir profile;
    if (!profile.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    Document* doc = window.document();
    SlideView* view = window.view();
    window.resize(1000, 800);
    view->stop();
    const CDelays reference = Measure(window, *doc, *view, false);
    const CDelays worker = Measure(window, *doc, *view, true);
    std::printf("%d^3 box, %u cells; one frame takes %.0f ms\n", BOX, doc->slide().GetCellCount(),
                worker.frameMs);
    std::printf("%-22s %12s %12s %12s %12s\n", "ticks", "menu mean", "menu max", "stop mean",
                "stop max");
    for (const auto& [name, d] :
         {std::pair{"window thread (ref)", reference}, std::pair{"worker thread", worker}})
        std::printf("%-22s %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n", name, d.menuMean, d.menuMax,
                    d.stopMean, d.stopMax);
    std::printf("ratio (reference / worker): menu %.1f, stop %.1f\n",
                reference.menuMean / std::max(worker.menuMean, 0.01),
                reference.stopMean / std::max(worker.stopMean, 0.01));
    return 0;
}
