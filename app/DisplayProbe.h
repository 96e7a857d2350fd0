// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// True when an X server accepts a connection at `display` (":0", "host:1.0"). Asked before
// the application object exists, since Qt ends the process when it cannot connect. Where the
// program is built without X, every display counts as reachable.
bool CanConnectToXDisplay(const QString& display);
