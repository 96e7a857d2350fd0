// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Slide.h"
#include "SlideView.h"
#include "View.h"

#include <array>

// A view that records what the document asks of it.
class CRecordingView : public CView, public CSlideView
{
public:
    void SetZoom(double zoom) override { m_zoom = zoom; }
    void OnSimStop() override { m_stopped = true; }
    void OnUpdate(CView*, long, void*) override { ++m_updates; }
    double m_zoom = 14.0;
    bool m_stopped = false;
    int m_updates = 0;

protected:
    void OnDraw(QPainter&) override {}
};

// The slide's box as {x, y, z}, to compare in one go.
inline std::array<int, 3> Size(const CSlide& slide)
{
    std::array<int, 3> size{};
    slide.GetDimensions(size[0], size[1], size[2]);
    return size;
}
