// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A field's text as a whole decimal number: ASCII digits with an optional sign, white space
// around them allowed, nothing else; empty when the text is no such number or lies outside the
// type's range.
std::optional<std::int32_t> parseInt32(const QString& text);
// The same without a minus sign, 0 to 4294967295.
std::optional<std::uint32_t> parseUInt32(const QString& text);
