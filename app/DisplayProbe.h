// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What the window system offers, asked before the application object exists: Qt ends the
// process when it cannot connect to a display or load the platform plugin it is told to.

// True when an X server accepts a connection at `display` (":0", "host:1.0"). Where the
// program is built without X, every display counts as reachable.
bool canConnectToXDisplay(const QString& display);

// The names of the platform plugins Qt can find ("xcb", "offscreen", ...), read from the
// plugins' own descriptions without loading them; empty when none is found as a file (a
// static build has them inside the program).
QStringList installedPlatformPlugins();
