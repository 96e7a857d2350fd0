// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Draw styles of the live cells; any other value is painted like CELLTYPE_SQUARES_NO_OUTLINE.
enum : int
{
    CELLTYPE_CIRCLES = 0,
    CELLTYPE_CIRCLES_NO_OUTLINE = 1,
    CELLTYPE_SQUARES = 2,
    CELLTYPE_SQUARES_NO_OUTLINE = 3,
};
