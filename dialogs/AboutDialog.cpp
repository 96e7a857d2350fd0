// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLabel* textLine(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Ostrel"));

    // The window icon's own 32-pixel picture, where it has one, rather than one scaled.
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(QSize(32, 32)));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->addWidget(textLine(QStringLiteral("Ostrel Version 1.2 (2001.11.06)"), this));
    texts->addWidget(textLine(tr("This simulator is free and is just for fun."), this));
    QLabel* credits = textLine(tr("Cells are born, live and die in a box of up to a thousand "
                                  "cells a side, by rules you can change while it runs. Drag "
                                  "to turn it."),
                               this);
    credits->setWordWrap(true);
    texts->addSpacing(credits->fontMetrics().height() / 2);
    texts->addWidget(credits);
    texts->addSpacing(credits->fontMetrics().height() / 2);
    texts->addWidget(textLine(tr("Program version %1").arg(QStringLiteral(OSTREL_VERSION)), this));
    // The box shows the notice; it is not one of this file's own.
    // REUSE-IgnoreStart
    texts->addWidget(textLine(tr("Copyright © 2026 Ostrel developers"), this));
    // REUSE-IgnoreEnd
    QLabel* licence =
        textLine(tr("Licensed under the GNU General Public License, version 3 or later."), this);
    licence->setWordWrap(true);
    texts->addWidget(licence);
    texts->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &AboutDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0);
    layout->addLayout(texts, 0, 1);
    layout->addWidget(buttons, 0, 2, Qt::AlignTop);
    // Wide enough for the credits in about three lines.
    layout->setColumnMinimumWidth(1, credits->fontMetrics().averageCharWidth() * 48);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
