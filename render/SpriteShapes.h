// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

#include "Surface.h"

// One row of a shape, in pixels from the left of its box: it covers begin..end-1, in the fill
// colour over fillBegin..fillEnd-1 and in the rim colour elsewhere.
struct CShapeRow
{
    std::int64_t begin, end, fillBegin, fillEnd;
};

// The rows of each shape, worked out once for each radius and kept for one edge width.
class CSpriteShapes
{
public:
    // Row j of the shape of radius r whose rim or edge is `edge` (at least 1) wide.
    static CShapeRow RowOf(ESpriteShape shape, int r, int j, int edge);
    static bool IsCircle(ESpriteShape shape)
    {
        return shape == ESpriteShape::RimmedCircle || shape == ESpriteShape::Circle;
    }

    // Keeps the rows of this edge width from now on, dropping the others.
    void SetEdge(int edge);
    int Edge() const { return m_edge; }
    // The shape's 2r rows, or null for radii too large to keep; those go row by row. The rows
    // stay where they are until the edge changes.
    const CShapeRow* CachedRows(ESpriteShape shape, int r);

private:
    std::vector<std::vector<CShapeRow>> m_shapes[4]; // by shape and radius, built on demand
    int m_edge = 1;
};
