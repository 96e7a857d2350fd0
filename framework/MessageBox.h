// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// A message box with the text and an OK button, titled with the application's name.
void AfxMessageBox(const QString& text);

// What to tell the user about an operation that ended in `error`.
QString AfxExceptionText(const std::exception& error);

// Raised when a drawing resource cannot be made; whoever started the operation abandons it.
class CResourceException : public std::runtime_error
{
public:
    CResourceException() : std::runtime_error("resource exception") {}
};

[[noreturn]] void AfxThrowResourceException();
