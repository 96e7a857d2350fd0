// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KnownRulesBox.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

int KnownRulesBox::widestEntry() const
{
    // The list paints its entries as menu items: each needs its text and the item's margins.
    const QAbstractItemView* list = view();
    QStyleOptionMenuItem option;
    option.initFrom(list);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.font = list->font();
    int widest = 0;
    for (int row = 0; row < count(); ++row)
    {
        option.text = itemText(row);
        const QSize text(list->fontMetrics().horizontalAdvance(option.text),
                         list->fontMetrics().height());
        widest = std::max(
            widest, style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this).width());
    }
    return widest;
}

void KnownRulesBox::showPopup()
{
    QComboBox::showPopup();
    // The list opens as wide as the box: its window takes the widest entry's width instead,
    // as far as the screen allows.
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    if (popup == window())
        return;
    // What the popup has around the list's entries: frame, margins, the scroll bar if any.
    const int chrome = popup->width() - list->viewport()->width();
    const int needed = widestEntry() + chrome;
    QRect geometry = popup->geometry();
    if (geometry.width() >= needed)
        return;
    const QRect screen = popup->screen() ? popup->screen()->availableGeometry() : QRect();
    geometry.setWidth(screen.isValid() ? std::min(needed, screen.width()) : needed);
    if (screen.isValid() && geometry.right() > screen.right())
        geometry.moveRight(screen.right());
    popup->setGeometry(geometry);
}
