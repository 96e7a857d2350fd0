// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CommandIds.h"
#include "ConfigDlg.h"
#include "StandardIds.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The configuration dialog's controls, looked up by id, for tests that fill it in.
inline QLineEdit* Edit(const CConfigDlg* dlg, int id)
{
    return qobject_cast<QLineEdit*>(dlg->GetDlgItem(id));
}

inline QRadioButton* Radio(const CConfigDlg* dlg, int id)
{
    return qobject_cast<QRadioButton*>(dlg->GetDlgItem(id));
}

inline void Click(const CConfigDlg* dlg, int id)
{
    qobject_cast<QPushButton*>(dlg->GetDlgItem(id))->click();
}

// The draw styles in the order of their index.
inline constexpr int RadioIds[] = {IDC_CIRCLES, IDC_CIRCLES_NO_OUTLINE, IDC_SQUARES,
                                   IDC_SQUARES_NO_OUTLINE};
