// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LockKeys.h"

#include <QGuiApplication>

#ifdef OSTREL_HAVE_X11
// Xlib's macros (Bool, None, Status...) clash with Qt's names: its headers come last.
#include <X11/XKBlib.h>
#endif

namespace
{
#ifdef OSTREL_HAVE_X11
// The extension check and the indicator names, asked of the server once per display.
struct XkbNames
{
    Display* display = nullptr;
    bool available = false;
    Atom caps = 0, num = 0, scroll = 0;
};

bool IndicatorOn(Display* display, Atom name)
{
    int on = 0;
    return name != 0 && XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr) &&
           on != 0;
}

std::optional<LockKeyState> ReadX11(Display* display)
{
    static XkbNames names;
    if (names.display != display)
    {
        names = {display};
        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        names.available = XkbQueryExtension(display, &opcode, &event, &error, &major, &minor);
        names.caps = XInternAtom(display, "Caps Lock", True);
        names.num = XInternAtom(display, "Num Lock", True);
        names.scroll = XInternAtom(display, "Scroll Lock", True);
    }
    if (!names.available)
        return std::nullopt;
    return LockKeyState{IndicatorOn(display, names.caps), IndicatorOn(display, names.num),
                        IndicatorOn(display, names.scroll)};
}
#endif
} // namespace

std::optional<LockKeyState> readLockKeys()
{
#ifdef OSTREL_HAVE_X11
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (Display* display = x11->display())
            return ReadX11(display);
#endif
    return std::nullopt;
}
