// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Dialog.h"

// The About box: the program's name, version and a few words about it.
class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
};
