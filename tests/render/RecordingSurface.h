// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "Surface.h"

// A surface that keeps the list of calls made on it, in order, and paints nothing.
class CRecordingSurface : public CSurface
{
public:
    struct CCall
    {
        bool ellipse; // false: FillSolidRect(x, y, cx, cy, colour)
        int a, b, c, d;
        std::uint32_t colour;
        std::uint32_t outline;
        int rim;
        bool operator==(const CCall&) const = default;
    };

    static CCall FillCall(int x, int y, int cx, int cy, std::uint32_t colour)
    {
        return {false, x, y, cx, cy, colour, 0, 0};
    }
    static CCall EllipseCall(int l, int t, int r, int b, std::uint32_t fill, std::uint32_t outline,
                             int rim = 1)
    {
        return {true, l, t, r, b, fill, outline, rim};
    }

    void FillSolidRect(int x, int y, int cx, int cy, std::uint32_t colour) override
    {
        m_calls.push_back(FillCall(x, y, cx, cy, colour));
    }
    void Ellipse(int left, int top, int right, int bottom, std::uint32_t fill,
                 std::uint32_t outline, int rim) override
    {
        m_calls.push_back(EllipseCall(left, top, right, bottom, fill, outline, rim));
    }

    std::vector<CCall> m_calls;
};

inline std::ostream& operator<<(std::ostream& os, const CRecordingSurface::CCall& c)
{
    os << (c.ellipse ? "Ellipse(" : "FillSolidRect(") << c.a << ", " << c.b << ", " << c.c << ", "
       << c.d << ", " << std::hex << c.colour << (c.ellipse ? ", " : "")
       << (c.ellipse ? c.outline : 0u) << std::dec;
    if (c.ellipse)
        os << ", " << c.rim;
    return os << ")";
}
