// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutDlg.h"

#include "CommandIds.h"
#include "StandardIds.h"

namespace
{
SDlgTemplate AboutBoxTemplate()
{
    using K = EDlgItemKind;
    SDlgTemplate tmpl;
    tmpl.caption = QStringLiteral("About Ostrel");
    tmpl.cx = 237;
    tmpl.cy = 73;
    tmpl.items = {
        {IDR_MAINFRAME, K::Icon, {}, 11, 17, 20, 20, false, true},
        {SDlgItem::NoId, K::StaticLeft, QStringLiteral("Ostrel Version 1.2 (2001.11.06)"), 40, 10,
         119, 8, false, true},
        {SDlgItem::NoId, K::StaticLeft,
         QStringLiteral("This simulator is free and is just for fun."), 39, 19, 125, 8, false,
         true},
        {SDlgItem::NoId, K::StaticLeft,
         QStringLiteral("Cells are born, live and die in a box of up to a thousand cells a "
                        "side, by rules you can change while it runs. Drag to turn it."),
         40, 33, 167, 33, false, true},
        {IDOK, K::DefPushButton, QStringLiteral("OK"), 178, 7, 50, 14, true, true},
    };
    return tmpl;
}
} // namespace

CAboutDlg::CAboutDlg() : CDialog(AboutBoxTemplate()) {}
