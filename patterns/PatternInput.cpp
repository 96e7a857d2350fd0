// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PatternInput.h"

namespace
{
constexpr std::size_t BUFFER_BYTES = 64 << 10;
} // namespace

CPatternInput::CPatternInput(std::string_view text)
    : m_at(text.data()), m_end(text.data() + text.size())
{
}

CPatternInput::CPatternInput(CFill fill) : m_fill(std::move(fill)), m_buffer(BUFFER_BYTES)
{
    m_at = m_end = m_buffer.data();
}

bool CPatternInput::Refill()
{
    if (!m_fill)
        return false;
    const std::size_t got = m_fill(m_buffer.data(), m_buffer.size());
    m_at = m_buffer.data();
    m_end = m_at + got;
    return got > 0;
}

int CPatternInput::Raw()
{
    if (m_at == m_end && !Refill())
        return -1;
    return static_cast<unsigned char>(*m_at++);
}

int CPatternInput::RawPeek()
{
    if (m_at == m_end && !Refill())
        return -1;
    return static_cast<unsigned char>(*m_at);
}

int CPatternInput::Peek()
{
    if (!m_haveNext)
    {
        m_next = Raw();
        if (m_next == '\r')
        {
            if (RawPeek() == '\n')
                Raw();
            m_next = '\n';
        }
        else if (m_next == 0)
            Refuse("a NUL byte, which no pattern file holds");
        m_haveNext = true;
    }
    return m_next;
}

int CPatternInput::Get()
{
    const int c = Peek();
    if (c < 0)
        return c;
    m_haveNext = false;
    if (c == '\n')
    {
        ++m_line;
        m_column = 1;
    }
    else
        ++m_column;
    return c;
}

bool CPatternInput::StartsWithByteOrderMark()
{
    // Called before anything is read: the first buffer holds the first bytes.
    if (m_at == m_end)
        Refill();
    const std::string_view start(m_at, static_cast<std::size_t>(m_end - m_at));
    return start.substr(0, 3) == "\xEF\xBB\xBF";
}

void CPatternInput::Refuse(int line, int column, std::string message) const
{
    throw CPatternRefusal{line, column, std::move(message)};
}
