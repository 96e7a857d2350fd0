// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One redraw of the population plot as each tick asks for it: the next generation joins a
// full history of 1000 and the whole plot is painted into an image of the dock's size
// (arguments: width, height). The tick's budget for it is 1 ms.
#include "PlotSamples.h"
#include "PopulationHistory.h"
#include "PopulationPlot.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace
{
void BM_PlotRedrawQPainter(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    PopulationHistory history;
    CSampleRun run;
    FillWithSampleRun(history, run);
    PopulationPlot plot;
    plot.resize(size);
    plot.setHistory(&history);
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state)
    {
        history.add(run.Next());
        QPainter painter(&image);
        plot.paint(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotRedrawQPainter)
    ->Args({360, 200})
    ->Args({1900, 300})
    ->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Fonts and painting need an application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
