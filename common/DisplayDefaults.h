// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// How a picture looks when nothing says otherwise, in the window and in the headless driver:
// the view's start angles and zoom, and the gradient's two colours (0x00BBGGRR).
constexpr int START_ANGLE_X = 140;
constexpr int START_ANGLE_Y = 45;
constexpr double START_ZOOM = 14.0;
constexpr std::uint32_t DEFAULT_FAR_COLOR = 13438215; // 0x00CD0D07: deep blue
constexpr std::uint32_t DEFAULT_NEAR_COLOR = 5460991; // 0x005353FF: light red
