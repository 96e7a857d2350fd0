// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

// Whether Caps Lock, Num Lock and Scroll Lock are on.
struct LockKeyState
{
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const LockKeyState&) const = default;
};

// The lock keys as the window system reports them, or nothing where it does not say: on X11
// the keyboard's XKB indicators; elsewhere, offscreen included, nothing.
std::optional<LockKeyState> readLockKeys();
