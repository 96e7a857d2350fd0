// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class CPopulationHistory;
class QPainter;

// The plot of a run's last generations: the population and the births, stable cells and
// deaths per generation, against the generation number, with axes and a legend. Once the
// history is full the window of generations scrolls with the run.
class CPopulationPlot : public QWidget
{
    Q_OBJECT

public:
    explicit CPopulationPlot(QWidget* parent = nullptr);

    // The history to show, or null for none; it must outlive the plot or be replaced first.
    void SetHistory(const CPopulationHistory* history);
    const CPopulationHistory* GetHistory() const { return m_history; }

    // Paints the whole plot into the rectangle.
    void Paint(QPainter& painter, const QRect& rect) const;

    // Population, births, stable cells, deaths: the series in their order.
    static constexpr int SERIES_COUNT = 4;
    static QColor SeriesColour(int series);
    static QString SeriesName(int series);

    QSize sizeHint() const override { return {360, 200}; }
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CPopulationHistory* m_history = nullptr;
};
