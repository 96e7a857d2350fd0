// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the document asks of the view that shows its slide: the view implements it, so the
// document needs no knowledge of the view's class.
class CSlideView
{
public:
    virtual ~CSlideView() = default;

    // Sets the zoom and nothing else; the next update of the views renders it.
    virtual void SetZoom(double zoom) = 0;
    // Stops the simulation timer; it stays stopped until Start or Step.
    virtual void OnSimStop() = 0;
};
