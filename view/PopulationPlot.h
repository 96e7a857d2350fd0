// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class PopulationHistory;
class QPainter;

// The plot of a run's last generations: the population and the births, stable cells and
// deaths per generation, against the generation number, with axes and a legend. Once the
// history is full the window of generations scrolls with the run.
class PopulationPlot : public QWidget
{
    Q_OBJECT

public:
    explicit PopulationPlot(QWidget* parent = nullptr);

    // The history to show, or null for none; it must outlive the plot or be replaced first.
    void setHistory(const PopulationHistory* history);
    const PopulationHistory* history() const { return m_history; }

    // Paints the whole plot into the rectangle.
    void paint(QPainter& painter, const QRect& rect) const;

    // Population, births, stable cells, deaths: the series in their order.
    static constexpr int SERIES_COUNT = 4;
    static QColor seriesColour(int series);
    static QString seriesName(int series);

    QSize sizeHint() const override { return {360, 200}; }
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PopulationHistory* m_history = nullptr;
};
