// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopulationPlot.h"

#include "PopulationHistory.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int MARGIN = 6;
constexpr int TICK = 3;
constexpr int LEGEND_LINE = 14;
// About one tick per this many pixels along each axis, at least two.
constexpr int VALUE_TICK_SPACING = 40;
constexpr int GENERATION_TICK_SPACING = 100;

// The smallest of 1, 2 and 5 times a power of ten that is at least `raw`.
std::uint64_t NiceStep(double raw)
{
    std::uint64_t power = 1;
    while (true)
    {
        for (std::uint64_t factor : {1, 2, 5})
            if (double(factor * power) >= raw)
                return factor * power;
        power *= 10;
    }
}

std::uint32_t Value(const GenerationCounts& counts, int series)
{
    switch (series)
    {
    case 0:
        return counts.population;
    case 1:
        return counts.births;
    case 2:
        return counts.stable;
    default:
        return counts.deaths;
    }
}
} // namespace

PopulationPlot::PopulationPlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PopulationPlot"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PopulationPlot::setHistory(const PopulationHistory* history)
{
    m_history = history;
    update();
}

QColor PopulationPlot::seriesColour(int series)
{
    static const std::array<QColor, SERIES_COUNT> colours = {
        QColor(0x1f, 0x5f, 0xbf), QColor(0x2c, 0xa0, 0x2c), QColor(0xe0, 0x80, 0x10),
        QColor(0xd6, 0x27, 0x28)};
    return colours[std::clamp(series, 0, SERIES_COUNT - 1)];
}

QString PopulationPlot::seriesName(int series)
{
    switch (series)
    {
    case 0:
        return tr("Population");
    case 1:
        return tr("Birth");
    case 2:
        return tr("Stable");
    default:
        return tr("Death");
    }
}

void PopulationPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}

void PopulationPlot::paint(QPainter& painter, const QRect& rect) const
{
    painter.save();
    painter.fillRect(rect, palette().base());
    painter.setFont(font());
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor text = palette().color(QPalette::Text);
    // Opaque: a translucent pen takes the painter's slow path, several ms a redraw.
    const QColor base = palette().color(QPalette::Base);
    const QColor grid((text.red() + 5 * base.red()) / 6, (text.green() + 5 * base.green()) / 6,
                      (text.blue() + 5 * base.blue()) / 6);

    // The value axis runs from 0 to a round number at or above the largest counter.
    const std::uint32_t largest = m_history ? m_history->largest() : 0;
    const int valueTicks = std::max(2, rect.height() / VALUE_TICK_SPACING);
    const std::uint64_t valueStep = NiceStep(std::max(1.0, double(largest) / valueTicks));
    const std::uint64_t valueTop =
        std::max<std::uint64_t>(valueStep, (largest + valueStep - 1) / valueStep * valueStep);
    // The generation axis spans the history's length, from its oldest generation on.
    const std::uint64_t first = m_history ? m_history->firstGeneration() : 0;
    const std::uint64_t span = m_history ? std::max<std::size_t>(m_history->length() - 1, 1) : 1;
    const int generationTicks = std::max(2, rect.width() / GENERATION_TICK_SPACING);
    const std::uint64_t generationStep = NiceStep(double(span) / generationTicks);

    const int left = rect.left() + MARGIN + TICK +
                     metrics.horizontalAdvance(QString::number(valueTop)) + MARGIN / 2;
    const int top = rect.top() + MARGIN + metrics.height() + MARGIN;
    const int right =
        rect.right() - MARGIN - metrics.horizontalAdvance(QString::number(first + span)) / 2;
    const int bottom = rect.bottom() - MARGIN - metrics.height() - TICK;
    if (right - left < 10 || bottom - top < 10)
    {
        painter.restore();
        return;
    }
    const QRectF area(QPointF(left, top), QPointF(right, bottom));
    const auto xOf = [&](std::uint64_t generation)
    { return area.left() + double(generation - first) * area.width() / double(span); };
    const auto yOf = [&](double value)
    { return area.bottom() - value * area.height() / double(valueTop); };

    // Grid, ticks and their labels.
    for (std::uint64_t value = 0; value <= valueTop; value += valueStep)
    {
        const double y = yOf(double(value));
        painter.setPen(grid);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(text);
        painter.drawLine(QPointF(area.left() - TICK, y), QPointF(area.left(), y));
        const QString label = QString::number(value);
        painter.drawText(QPointF(area.left() - TICK - MARGIN / 2 - metrics.horizontalAdvance(label),
                                 y + metrics.ascent() / 2.0 - 1),
                         label);
    }
    for (std::uint64_t generation = (first + generationStep - 1) / generationStep * generationStep;
         generation <= first + span; generation += generationStep)
    {
        const double x = xOf(generation);
        painter.setPen(text);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + TICK));
        const QString label = QString::number(generation);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0,
                                 area.bottom() + TICK + metrics.ascent() + 1),
                         label);
    }
    painter.setPen(text);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());

    // The series, clipped to the plot's area.
    if (m_history && !m_history->isEmpty())
    {
        const std::size_t count = m_history->size();
        QPolygonF line(static_cast<qsizetype>(count));
        painter.setClipRect(area.adjusted(0, -1, 1, 1));
        for (int series = SERIES_COUNT - 1; series >= 0; --series)
        {
            for (std::size_t i = 0; i < count; ++i)
                line[qsizetype(i)] =
                    QPointF(xOf(first + i), yOf(double(Value(m_history->at(i), series))));
            // Thin aliased lines: a thousand antialiased segments cost a few ms.
            painter.setPen(QPen(seriesColour(series), 0));
            painter.drawPolyline(line);
        }
        painter.setClipping(false);
    }

    // The legend along the top: each series' line, name and latest value.
    const GenerationCounts latest = m_history && !m_history->isEmpty()
                                        ? m_history->at(m_history->size() - 1)
                                        : GenerationCounts{};
    double x = area.left();
    const double y = rect.top() + MARGIN + metrics.height() / 2.0;
    for (int series = 0; series < SERIES_COUNT; ++series)
    {
        painter.setPen(QPen(seriesColour(series), 2));
        painter.drawLine(QPointF(x, y), QPointF(x + LEGEND_LINE, y));
        x += LEGEND_LINE + MARGIN / 2;
        const QString label =
            m_history && !m_history->isEmpty()
                ? QStringLiteral("%1 %2").arg(seriesName(series)).arg(Value(latest, series))
                : seriesName(series);
        painter.setPen(text);
        painter.drawText(QPointF(x, y + metrics.ascent() / 2.0 - 1), label);
        x += metrics.horizontalAdvance(label) + 2 * MARGIN;
    }
    painter.restore();
}
