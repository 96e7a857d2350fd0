// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayProbe.h"

#ifdef OSTREL_HAVE_XCB
#include <xcb/xcb.h>
#endif

bool CanConnectToXDisplay(const QString& display)
{
#ifdef OSTREL_HAVE_XCB
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    // xcb_connect never returns null: a failed connection is an object in an error state.
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
#else
    Q_UNUSED(display);
    return true;
#endif
}
