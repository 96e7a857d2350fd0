// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopulationPlot.h"
#include "PopulationHistory.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace
{
// How far a pixel's colour lies from a series colour.
int Distance(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
           std::abs(qBlue(pixel) - colour.blue());
}

// The mean height of the pixels near the series colour in the columns from `from` to `to`,
// below the legend; -1 when there are none.
double MeanRow(const QImage& image, const QColor& colour, int from, int to, int top)
{
    double sum = 0;
    int count = 0;
    for (int x = from; x < to; ++x)
        for (int y = top; y < image.height(); ++y)
            if (Distance(image.pixel(x, y), colour) < 60)
            {
                sum += y;
                ++count;
            }
    return count ? sum / count : -1;
}

QImage paint(const PopulationHistory* history)
{
    PopulationPlot plot;
    plot.resize(400, 300);
    plot.setHistory(history);
    QImage image(plot.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    plot.paint(painter, image.rect());
    return image;
}
} // namespace

// The history of a run's generations and the plot drawn from it.
class PopulationPlotTest : public QObject
{
    Q_OBJECT

private slots:
    void historyKeepsTheLastGenerationsOfTheRun()
    {
        PopulationHistory history(5);
        QVERIFY(history.isEmpty());
        QCOMPARE(history.largest(), 0u);
        history.restart({10, 0, 0, 0});
        history.add({900, 1, 2, 3}); // generation 1: the largest until it drops out
        for (std::uint32_t g = 2; g <= 7; ++g)
            history.add({g * 10, g, g, g});
        QCOMPARE(history.size(), std::size_t(5));
        QCOMPARE(history.firstGeneration(), std::uint64_t(3));
        QCOMPARE(history.at(0), (GenerationCounts{30, 3, 3, 3}));
        QCOMPARE(history.at(4), (GenerationCounts{70, 7, 7, 7}));
        QCOMPARE(history.largest(), 70u);
        history.restart({5, 6, 7, 8});
        QCOMPARE(history.size(), std::size_t(1));
        QCOMPARE(history.firstGeneration(), std::uint64_t(0));
        QCOMPARE(history.largest(), 8u);
        QCOMPARE(PopulationHistory(0).length(), std::size_t(1)); // never without room
    }

    // A rising population and falling deaths, after the history has scrolled: each line
    // runs across the plot the way its values go, the others lie along the bottom.
    void seriesAreDrawnWhereTheirValuesAre()
    {
        PopulationHistory history(100);
        history.restart({0, 0, 0, 0});
        for (std::uint32_t g = 1; g < 150; ++g)
        {
            const std::uint32_t step = g < 50 ? 0 : g - 50;
            history.add({step * 10, 0, 0, 1000 - step * 10});
        }
        const QImage image = paint(&history);
        const int top = 40; // below the legend
        const QColor population = PopulationPlot::seriesColour(0);
        const QColor deaths = PopulationPlot::seriesColour(3);
        const double populationLeft = MeanRow(image, population, 60, 150, top);
        const double populationRight = MeanRow(image, population, 250, 380, top);
        const double deathsLeft = MeanRow(image, deaths, 60, 150, top);
        const double deathsRight = MeanRow(image, deaths, 250, 380, top);
        QVERIFY(populationLeft > 0 && populationRight > 0 && deathsLeft > 0 && deathsRight > 0);
        QVERIFY2(populationLeft - populationRight > 100,
                 qPrintable(QString("%1 %2").arg(populationLeft).arg(populationRight)));
        QVERIFY2(deathsRight - deathsLeft > 100,
                 qPrintable(QString("%1 %2").arg(deathsLeft).arg(deathsRight)));
        // The zero lines of births and stable cells lie low.
        QVERIFY(MeanRow(image, PopulationPlot::seriesColour(1), 60, 380, top) > 230);
    }

    void withoutHistoryOnlyTheFrameIsDrawn()
    {
        const PopulationHistory empty;
        for (const PopulationHistory* history :
             {&empty, static_cast<const PopulationHistory*>(nullptr)})
        {
            const QImage image = paint(history);
            for (int series = 0; series < PopulationPlot::SERIES_COUNT; ++series)
                QCOMPARE(MeanRow(image, PopulationPlot::seriesColour(series), 0, 400, 40), -1.0);
        }
    }
};

QTEST_MAIN(PopulationPlotTest)
#include "PopulationPlotTest.moc"
