// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SpriteShapes.h"

#include <algorithm>

#include "RasterEllipse.h"

namespace
{
constexpr int kCachedRadius = 255;
} // namespace

CShapeRow CSpriteShapes::RowOf(ESpriteShape shape, int r, int j, int edge)
{
    const std::int64_t side = 2 * std::int64_t{r};
    if (IsCircle(shape))
    {
        // The box -r..r-1 around the centre, moved to start at 0; a rim beyond the box's
        // width covers it whole.
        const int rim = static_cast<int>(std::min<std::int64_t>(edge, side));
        const CEllipseRow e = EllipseRow(-r, -r, r, r, std::int64_t{j} - r, rim);
        return {e.run.begin + r, e.run.end + r, e.fill.begin + r, e.fill.end + r};
    }
    if (shape == ESpriteShape::EdgedSquare)
        return {0, side, j < edge ? 0 : edge, j < edge ? 0 : side};
    return {0, side, 0, side};
}

void CSpriteShapes::SetEdge(int edge)
{
    if (edge == m_edge)
        return;
    for (auto& cache : m_shapes)
        cache.clear();
    m_edge = edge;
}

const CShapeRow* CSpriteShapes::CachedRows(ESpriteShape shape, int r)
{
    if (r > kCachedRadius)
        return nullptr;
    auto& cache = m_shapes[static_cast<int>(shape)];
    if (cache.size() <= static_cast<std::size_t>(r))
        cache.resize(r + 1);
    std::vector<CShapeRow>& rows = cache[r];
    if (rows.empty())
        for (int j = 0; j < 2 * r; ++j)
            rows.push_back(RowOf(shape, r, j, m_edge));
    return rows.data();
}
