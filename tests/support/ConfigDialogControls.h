// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ConfigDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The configuration dialog's controls, looked up by name, for tests that fill it in.
inline QLineEdit* Field(const ConfigDialog* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The draw styles in the order of their index.
inline constexpr const char* STYLE_NAMES[] = {"circles", "circlesNoOutline", "squares",
                                              "squaresNoOutline"};

inline QRadioButton* Style(const ConfigDialog* dialog, int index)
{
    return dialog->findChild<QRadioButton*>(QString::fromLatin1(STYLE_NAMES[index]));
}

inline void Close(const ConfigDialog* dialog, bool confirm)
{
    dialog->findChild<QDialogButtonBox*>()
        ->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
}
