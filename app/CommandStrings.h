// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The texts of a command: its menu item, its status-bar prompt and its tool tip (empty when
// the command has none). The texts are untranslated; Menu(), Prompt() and ToolTip() give
// them in the user's language.
struct CCommandString
{
    int id;
    const char* menuText;
    const char* prompt;
    const char* toolTip;

    QString Menu() const;
    QString Prompt() const;
    QString ToolTip() const;
};

// The texts of a command, or null for an id without any.
const CCommandString* FindCommandString(int id);

// A string of the string table that the frame shows: titles, the idle message, indicators.
QString LoadString(int id);
