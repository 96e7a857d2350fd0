// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A refusal of the text, thrown by the reader and caught where it was called.
struct CPatternRefusal
{
    int line = 0;
    int column = 0;
    std::string message;
};

// The bytes of a pattern, a buffer at a time, with the line and column of the next one. Every
// line end (LF, CR LF or CR) reads as '\n'; a NUL byte anywhere is refused.
class CPatternInput
{
public:
    // Fills up to `capacity` bytes and returns how many; 0 at the end. Throws a refusal when
    // the file cannot be read.
    using CFill = std::function<std::size_t(char*, std::size_t)>;

    explicit CPatternInput(std::string_view text);
    explicit CPatternInput(CFill fill);

    // The next byte (0..255), or -1 at the end.
    int Peek();
    int Get();
    int Line() const { return m_line; }
    int Column() const { return m_column; }
    // Whether the text begins with the three bytes of a UTF-8 byte-order mark.
    bool StartsWithByteOrderMark();

    [[noreturn]] void Refuse(int line, int column, std::string message) const;
    [[noreturn]] void Refuse(std::string message) const { Refuse(m_line, m_column, message); }

private:
    int Raw();
    int RawPeek();
    bool Refill();

    CFill m_fill;
    std::vector<char> m_buffer;
    const char* m_at = nullptr;
    const char* m_end = nullptr;
    int m_next = 0;
    bool m_haveNext = false;
    int m_line = 1;
    int m_column = 1;
};
