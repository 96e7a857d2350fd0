// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>
#include <string_view>

// Command-line arguments as text and back to the very bytes they were. File names need not be
// UTF-8: each byte that is not part of a UTF-8 sequence becomes a lone surrogate U+DC80..U+DCFF,
// which no UTF-8 text holds, and turns back into that byte.
QString DecodeArgument(std::string_view bytes);
std::string EncodeArgument(const QString& text);
