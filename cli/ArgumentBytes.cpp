// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ArgumentBytes.h"

#include <cstdint>

namespace
{
constexpr char16_t ESCAPE_BASE = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at` (as Unicode defines it: no overlong
// forms, no surrogates, nothing past U+10FFFF) and its code point; 0 when there is none.
int Sequence(std::string_view s, std::size_t at, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(at);
    const int length = lead < 0x80   ? 1
                       : lead < 0xC2 ? 0
                       : lead < 0xE0 ? 2
                       : lead < 0xF0 ? 3
                       : lead < 0xF5 ? 4
                                     : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > s.size())
        return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const unsigned next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

QString DecodeArgument(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();)
    {
        char32_t code = 0;
        const int length = Sequence(bytes, at, code);
        if (length == 0)
        {
            text +=
                QChar(static_cast<char16_t>(ESCAPE_BASE + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUcs4(&code, 1);
        at += static_cast<std::size_t>(length);
    }
    return text;
}

std::string EncodeArgument(const QString& text)
{
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i].unicode();
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(unit, text[++i].unicode());
        else if (unit >= ESCAPE_BASE + 0x80 && unit <= ESCAPE_BASE + 0xFF)
        {
            bytes += static_cast<char>(unit - ESCAPE_BASE);
            continue;
        }
        const QByteArray utf8 = QString::fromUcs4(&code, 1).toUtf8();
        bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    return bytes;
}
