// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The same redraw through Qt Charts: four line series of 1000 points replaced each tick,
// value and generation axes and a legend, the chart view rendered into an image.
#include "PlotSamples.h"
#include "PopulationHistory.h"

#include <benchmark/benchmark.h>

#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace
{
void BM_PlotRedrawQtCharts(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    PopulationHistory history;
    CSampleRun run;
    FillWithSampleRun(history, run);

    auto* chart = new QChart;
    std::array<QLineSeries*, 4> series{};
    auto* xAxis = new QValueAxis;
    auto* yAxis = new QValueAxis;
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QLineSeries*& line : series)
    {
        line = new QLineSeries;
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    QChartView view(chart);
    view.resize(size);
    QImage image(size, QImage::Format_RGB32);
    std::array<QList<QPointF>, 4> points;
    for (auto _ : state)
    {
        history.add(run.Next());
        for (auto& list : points)
            list.resize(qsizetype(history.size()));
        for (std::size_t i = 0; i < history.size(); ++i)
        {
            const GenerationCounts& c = history.at(i);
            const double x = double(history.firstGeneration() + i);
            points[0][qsizetype(i)] = {x, double(c.population)};
            points[1][qsizetype(i)] = {x, double(c.births)};
            points[2][qsizetype(i)] = {x, double(c.stable)};
            points[3][qsizetype(i)] = {x, double(c.deaths)};
        }
        for (int s = 0; s < 4; ++s)
            series[s]->replace(points[s]);
        xAxis->setRange(double(history.firstGeneration()),
                        double(history.firstGeneration() + history.length() - 1));
        yAxis->setRange(0, double(history.largest()));
        QPainter painter(&image);
        view.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotRedrawQtCharts)
    ->Args({360, 200})
    ->Args({1900, 300})
    ->Unit(benchmark::kMicrosecond);
} // namespace
