// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PatternFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>

namespace
{
// The largest coordinate is therefore 999, which fits the 10 bits that a cell key gives each axis
// (0 to 1023). Raising this limit past 1024 would make neighbouring fields of the key overlap.
constexpr int MAX_SIDE = 1000;
constexpr int MIN_SIDE_XY = 10; // the slide's smallest box across
constexpr int DEFAULT_SIDE = 100;
constexpr std::size_t LINE_WIDTH = 70;
// Limits run counts in the body. Both number parsers compare against it digit by digit in 64-bit
// variables, so a long string of digits is caught before the arithmetic can overflow.
constexpr std::int64_t MAX_COUNT = 1000000000;
// Our own line in a 2D file, which other readers take for a comment: the box and where the
// pattern lies in it, so that a slide saved as .rle opens again exactly.
constexpr std::string_view BOX_COMMENT = "#C Ostrel box=";

// Packs three coordinates into one integer, 10 bits each with z highest; callers keep them within
// 0..1023. The cell (3, 2, 1) becomes 1048576 + 2048 + 3 = 1050627. Ascending keys therefore run
// along x first, then y, then z, the same order in which the run-length body lists its cells.
CellKey Key(int x, int y, int z)
{
    return (z << 20) | (y << 10) | x;
}

// A box side that holds `extent` cells with a quarter of it spare on each side, at least the
// preset's size and at most the largest box.
int FitSide(int extent, int least)
{
    // The quarter is rounded up. An extent of 100 gives 100 + 2 * 25 = 150, an extent of 10 gives
    // 16 and so ends at the preset's 100, and an extent of 800 gives 1200, cut to 1000.
    const int wanted = extent + 2 * ((extent + 3) / 4);
    return std::clamp(std::max(wanted, least), 1, MAX_SIDE);
}

// Judges a rule by its written form: the text from FormatRule has to begin with 'B', as in B3/S23.
// An empty text counts as not Life-like.
bool IsLifeLike(const CRules& rules)
{
    const std::string text = FormatRule(rules);
    return !text.empty() && text[0] == 'B';
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char p, char q)
                      {
                          // The casts matter: tolower is undefined for negative values, which a
                          // plain char can hold for bytes above 127.
                          return std::tolower(static_cast<unsigned char>(p)) ==
                                 std::tolower(static_cast<unsigned char>(q));
                      });
}

// Line ends are left out on purpose of this set: NextLine has already cut them off, and the test
// does not depend on the locale as isspace would.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The rest of our box line, "W,H pos=X,Y"; false for anything else.
bool ReadBoxLine(std::string_view text, int (&box)[2], int (&pos)[2])
{
    constexpr std::string_view before[4] = {"", ",", " pos=", ","};
    int values[4] = {};
    const char* at = text.data();
    const char* const end = at + text.size();
    for (int i = 0; i < 4; ++i)
    {
        // The remaining text is cut to the length of the expected separator before comparing, so a
        // text that ends too early compares unequal instead of being read past its end.
        if (std::string_view(at, static_cast<std::size_t>(end - at)).substr(0, before[i].size()) !=
            before[i])
            return false;
        at += before[i].size();
        const auto [next, code] = std::from_chars(at, end, values[i]);
        // from_chars accepts a minus sign, hence the test for negative values; an empty or
        // overflowing number comes back as an error code.
        if (code != std::errc() || values[i] < 0 || values[i] > MAX_SIDE)
            return false;
        at = next;
    }
    box[0] = values[0];
    box[1] = values[1];
    pos[0] = values[2];
    pos[1] = values[3];
    // Only blanks may follow the fourth number. The two output arrays are already filled when this
    // test fails, so a caller may use them only after true.
    return Trim(std::string_view(at, static_cast<std::size_t>(end - at))).empty();
}

// One line of the text, with its 1-based number.
struct CLine
{
    // A view into the reader's text without the line end, not a copy; it is valid as long as that
    // text is.
    std::string_view text;
    int number = 0;
};

// Parses one text in a single forward pass. The format's method reads the header lines, Place
// settles the box and the origin, and Body turns the runs into cell keys. Each step returns false
// after filling m_error, and the failure is passed straight up. The result is moved out at the
// end, so a reader serves for one Read.
class CReader
{
public:
    CReader(std::string_view text, CPatternFormat format) : m_text(text), m_format(format) {}

    // The caller's pattern is replaced only when the whole text was read; on failure it stays as
    // it was and just the error is set.
    bool Read(CPattern& pattern, CPatternError& error)
    {
        const bool ok = m_format == CPatternFormat::Rle3 ? ReadRle3() : ReadRle();
        if (!ok)
        {
            error = m_error;
            return false;
        }
        pattern = std::move(m_pattern);
        return true;
    }

private:
    // --- lines -------------------------------------------------------------------------
    bool AtEnd() const { return m_pos >= m_text.size(); }

    // Takes "\n", "\r\n" and a lone "\r" as line ends. Testing for '\r' first and then for '\n'
    // makes "\r\n" one line end, which keeps the line numbers in error messages right. Callers
    // check AtEnd first, since a call at the end would still count a line.
    CLine NextLine()
    {
        CLine line;
        line.number = ++m_line;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        line.text = m_text.substr(start, m_pos - start);
        if (m_pos < m_text.size() && m_text[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
        return line;
    }

    // The next line that is neither blank nor a comment; comments are handed to `comment`.
    template <typename TComment>
    std::optional<CLine> NextContentLine(TComment&& comment)
    {
        while (!AtEnd())
        {
            const CLine line = NextLine();
            const std::string_view text = Trim(line.text);
            if (text.empty())
                continue;
            if (text.front() == '#')
            {
                comment(line);
                continue;
            }
            // The line is returned untrimmed, so that offsets into it give the true column in the
            // file.
            return line;
        }
        return std::nullopt;
    }

    // Returns false so that a parsing step can record its error and leave in one statement.
    bool Fail(int line, int column, std::string message)
    {
        m_error.line = line;
        m_error.column = column;
        m_error.message = std::move(message);
        return false;
    }
    // Turns a 0-based offset into the 1-based column that is reported.
    bool Fail(const CLine& line, std::size_t offset, std::string message)
    {
        return Fail(line.number, static_cast<int>(offset) + 1, std::move(message));
    }

    // --- fields ------------------------------------------------------------------------
    // A decimal number 0..max at `offset` of the line; `offset` moves past it.
    bool Number(const CLine& line, std::size_t& offset, int max, int& value, const char* what)
    {
        const std::size_t start = offset;
        std::int64_t v = 0;
        while (offset < line.text.size() &&
               std::isdigit(static_cast<unsigned char>(line.text[offset])))
        {
            // Once the value has passed the limit it stops growing, at 10000000009 at most, while
            // the loop still consumes the remaining digits. The value is then larger than any
            // `max` an int can hold and is refused below, whatever the number of digits.
            if (v <= MAX_COUNT)
                v = v * 10 + (line.text[offset] - '0');
            ++offset;
        }
        if (offset == start)
            return Fail(line, start, std::string(what) + " expected");
        if (v > max)
            return Fail(line, start,
                        std::string(what) + " of at most " + std::to_string(max) + " expected");
        value = static_cast<int>(v);
        return true;
    }

    // Numbers separated by commas, as in pos=x,y,z.
    bool Triple(const CLine& line, std::size_t& offset, int max, int (&values)[3], const char* what)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (i > 0)
            {
                // The comma has to follow the number directly: "10,20,30" is read, "10, 20, 30"
                // fails at the blank, where a number is expected.
                if (offset >= line.text.size() || line.text[offset] != ',')
                    return Fail(line, offset, "',' expected");
                ++offset;
            }
            if (!Number(line, offset, max, values[i], what))
                return false;
        }
        return true;
    }

    // Parses the rule straight into the pattern being built. The parser's position counts from the
    // start of the rule text, so the offset of that text is added to point at the right column of
    // the line.
    bool Rule(const CLine& line, std::size_t offset, std::string_view text)
    {
        CRuleError ruleError;
        if (!ParseRule(text, m_pattern.rules, ruleError))
            return Fail(line, offset + ruleError.position, "rule: " + ruleError.message);
        return true;
    }

    // x=… y=… [z=…] rule=…, separated by blanks or commas; the rule runs to the line's end.
    bool HeaderLine(const CLine& line, bool threeD, int (&extent)[3], bool& hasRule)
    {
        bool seen[3] = {};
        std::size_t offset = 0;
        const std::string_view text = line.text;
        while (offset < text.size() && IsBlank(text[offset]))
            ++offset;
        // Only looks at the first letter, without consuming it: the loop below reads the key. The
        // test gives a body line or other stray text a message about the whole header rather than
        // about one key.
        if (offset >= text.size() || std::tolower(static_cast<unsigned char>(text[offset])) != 'x')
            return Fail(line, offset,
                        threeD ? "the header 'x=… y=… z=… rule=…' expected"
                               : "the header 'x = m, y = n, rule = …' expected");
        for (;;)
        {
            // Blanks and commas separate fields in any mixture, so "x=3 y=3" and "x = 3, y = 3"
            // are read by the same code.
            while (offset < text.size() && (IsBlank(text[offset]) || text[offset] == ','))
                ++offset;
            if (offset >= text.size())
                break;
            const std::size_t keyStart = offset;
            while (offset < text.size() && std::isalpha(static_cast<unsigned char>(text[offset])))
                ++offset;
            const std::string_view key = text.substr(keyStart, offset - keyStart);
            while (offset < text.size() && IsBlank(text[offset]))
                ++offset;
            // With no key at all the error points at the odd character itself; after a key it
            // points at the place where '=' should stand.
            if (key.empty() || offset >= text.size() || text[offset] != '=')
                return Fail(line, key.empty() ? keyStart : offset,
                            threeD ? "x=, y=, z= or rule= expected"
                                   : "x =, y = or rule = expected");
            ++offset;
            while (offset < text.size() && IsBlank(text[offset]))
                ++offset;
            if (EqualsIgnoreCase(key, "rule"))
            {
                // Rule notations may contain commas and blanks of their own, so the rest of the
                // line is taken whole and only trailing ones are cut off. As the loop ends here,
                // the sizes have to come before the rule.
                std::string_view rule = text.substr(offset);
                while (!rule.empty() && (IsBlank(rule.back()) || rule.back() == ','))
                    rule.remove_suffix(1);
                if (!Rule(line, offset, rule))
                    return false;
                hasRule = true;
                break;
            }
            const int axis = EqualsIgnoreCase(key, "x")   ? 0
                             : EqualsIgnoreCase(key, "y") ? 1
                             : EqualsIgnoreCase(key, "z") ? 2
                                                          : -1;
            // In a 2D header z is treated like an unknown key and its value skipped, which leaves
            // the depth the caller has set.
            if (axis < 0 || (axis == 2 && !threeD))
            {
                // Other keys are someone else's: skip their value.
                while (offset < text.size() && !IsBlank(text[offset]) && text[offset] != ',')
                    ++offset;
                continue;
            }
            if (!Number(line, offset, MAX_SIDE, extent[axis], "a pattern size"))
                return false;
            seen[axis] = true;
        }
        // Sizes are compulsory, the rule is not: `hasRule` lets each format decide what a header
        // without one means. For a 2D header z is not demanded.
        for (int axis = 0; axis < (threeD ? 3 : 2); ++axis)
            if (!seen[axis])
                return Fail(line, text.size(),
                            std::string(1, "xyz"[axis]) + "= expected in the header");
        return true;
    }

    // --- the body ----------------------------------------------------------------------
    // Reads runs from the lines after the header up to '!'; cells land at origin + offset.
    bool Body(const int (&extent)[3], const int (&origin)[3])
    {
        // Wide integers, because dead runs and row skips are not limited by the header: three runs
        // such as 1000000000b already exceed what a 32-bit int holds.
        std::int64_t x = 0, y = 0, z = 0;
        std::int64_t count = 0;
        // Where the pending count began. Blanks, line ends and comment lines do not end a count,
        // so "1" at the end of one line and "2o" on the next make twelve cells, and an error about
        // the count has to point back to its first digit.
        int countLine = 0, countColumn = 0;
        while (!AtEnd())
        {
            const CLine line = NextLine();
            if (!Trim(line.text).empty() && Trim(line.text).front() == '#')
                continue;
            for (std::size_t i = 0; i < line.text.size(); ++i)
            {
                const char c = line.text[i];
                if (std::isdigit(static_cast<unsigned char>(c)))
                {
                    // Zero stands for "no count pending". That works because a count may not begin
                    // with 0, so a count that has been started is at least 1.
                    if (count == 0)
                    {
                        countLine = line.number;
                        countColumn = static_cast<int>(i) + 1;
                        if (c == '0')
                            return Fail(line, i, "a count of at least 1 expected");
                    }
                    count = count * 10 + (c - '0');
                    if (count > MAX_COUNT)
                        return Fail(countLine, countColumn, "count too large");
                    continue;
                }
                if (IsBlank(c))
                    continue;
                // A run without a count is a run of one: "bo$" is one dead cell, one live cell and
                // the end of the row.
                const std::int64_t n = count == 0 ? 1 : count;
                count = 0;
                switch (c)
                {
                case 'b':
                    // Dead cells are not checked against the size, so a row padded past the
                    // pattern's width is accepted; only live cells have to lie inside.
                    x += n;
                    break;
                case 'o':
                    // Tested for the whole run before any cell is stored, so a huge count fails at
                    // once instead of filling memory. With Place's check that origin + extent fits
                    // the box, it also keeps each coordinate below 1000 and thus inside its 10
                    // bits of the key.
                    if (x + n > extent[0] || y >= extent[1] || z >= extent[2])
                        return Fail(line, i, "live cell outside the pattern's size in the header");
                    if (m_pattern.cells.size() + static_cast<std::size_t>(n) > MAX_PATTERN_CELLS)
                        return Fail(line, i,
                                    "more than " + std::to_string(MAX_PATTERN_CELLS) +
                                        " live cells");
                    // The position only moves forward along x, then y, then z, so the keys are
                    // appended in strictly ascending order without duplicates. That is the order
                    // the writing side's Body needs.
                    for (std::int64_t k = 0; k < n; ++k)
                        m_pattern.cells.push_back(Key(origin[0] + static_cast<int>(x + k),
                                                      origin[1] + static_cast<int>(y),
                                                      origin[2] + static_cast<int>(z)));
                    x += n;
                    break;
                case '$':
                    // A count skips rows: "3$" ends the current row and leaves two empty ones, and
                    // the next row starts at x = 0.
                    y += n;
                    x = 0;
                    break;
                case '/':
                    if (m_format != CPatternFormat::Rle3)
                        return Fail(line, i, "'b', 'o', '$' or '!' expected");
                    // Moves to a later plane and back to its first row and column; "2/" leaves one
                    // empty plane between.
                    z += n;
                    y = 0;
                    x = 0;
                    break;
                case '!':
                    // Ends the pattern at once: text after '!' is not looked at, and a count
                    // pending before it is dropped.
                    return true;
                default:
                    // Other letters are how 2D files with more than two states write their cells,
                    // so they get a message that says so instead of a list of allowed characters.
                    if (m_format == CPatternFormat::Rle &&
                        std::isalpha(static_cast<unsigned char>(c)))
                        return Fail(line, i,
                                    "only two states, 'b' and 'o', can be read; this pattern "
                                    "has more");
                    return Fail(line, i,
                                m_format == CPatternFormat::Rle3
                                    ? "'b', 'o', '$', '/' or '!' expected"
                                    : "'b', 'o', '$' or '!' expected");
                }
            }
        }
        // Without the end mark the text may have been cut short, so the cells read so far are not
        // accepted as a pattern.
        return Fail(std::max(m_line, 1), 1, "'!' expected at the end of the pattern");
    }

    // --- the two formats ---------------------------------------------------------------
    bool ReadRle3()
    {
        const auto first = NextContentLine([](const CLine&) {});
        if (!first)
            return Fail(std::max(m_line, 1), 1, "the line '3D version=1 size=N' expected");
        // 3D version=1 size=N [pos=x,y,z] [gen=G] [box=x,y,z]; other keys are ignored.
        const std::string_view text = first->text;
        std::size_t offset = 0;
        while (offset < text.size() && IsBlank(text[offset]))
            ++offset;
        // "3D" has to stand as a word of its own: "3Dx" is refused, while "3D" alone is enough, as
        // the keys after it are optional.
        if (text.substr(offset, 2) != "3D" ||
            (offset + 2 < text.size() && !IsBlank(text[offset + 2])))
            return Fail(*first, offset, "'3D version=1 size=N' expected");
        offset += 2;
        int size = 0, box[3] = {}, pos[3] = {};
        bool hasSize = false, hasBox = false, hasPos = false;
        for (;;)
        {
            while (offset < text.size() && IsBlank(text[offset]))
                ++offset;
            if (offset >= text.size())
                break;
            const std::size_t keyStart = offset;
            while (offset < text.size() && text[offset] != '=' && !IsBlank(text[offset]))
                ++offset;
            const std::string_view key = text.substr(keyStart, offset - keyStart);
            // A word without '=' is an error even when its name is unknown; only complete
            // key=value pairs are skipped.
            if (offset >= text.size() || text[offset] != '=')
                return Fail(*first, offset, "'=' after " + std::string(key) + " expected");
            ++offset;
            if (key == "version")
            {
                int version = 0;
                // Number moves `offset` past the digits, so the start is kept for the message
                // about a wrong version.
                const std::size_t at = offset;
                if (!Number(*first, offset, MAX_SIDE, version, "a version"))
                    return false;
                if (version != 1)
                    return Fail(*first, at, "version 1 expected");
            }
            else if (key == "size")
            {
                if (!Number(*first, offset, MAX_SIDE, size, "a box size"))
                    return false;
                hasSize = true;
            }
            else if (key == "box")
            {
                if (!Triple(*first, offset, MAX_SIDE, box, "a box size"))
                    return false;
                hasBox = true;
            }
            else if (key == "pos")
            {
                if (!Triple(*first, offset, MAX_SIDE, pos, "a position"))
                    return false;
                hasPos = true;
            }
            // Skips an unknown key's whole value and also whatever trails a number that was read:
            // "size=40abc" counts as 40.
            while (offset < text.size() && !IsBlank(text[offset]))
                ++offset; // the rest of a value we ignore
        }

        const auto header = NextContentLine([](const CLine&) {});
        if (!header)
            return Fail(std::max(m_line, 1), 1, "the header 'x=… y=… z=… rule=…' expected");
        int extent[3] = {};
        bool hasRule = false;
        if (!HeaderLine(*header, true, extent, hasRule))
            return false;
        // A 3D file has no customary rule to fall back on, unlike the 2D format, so a missing one
        // is an error.
        if (!hasRule)
            return Fail(*header, header->text.size(), "rule= expected in the header");

        int side[3];
        // An explicit box wins over size, and size over a box fitted to the pattern. With size=64
        // and no box each side is 64; with neither, an extent of 100 gets a side of 150.
        for (int axis = 0; axis < 3; ++axis)
            side[axis] = hasBox ? box[axis] : hasSize ? size : FitSide(extent[axis], DEFAULT_SIDE);
        return Place(*header, extent, side, hasPos ? pos : nullptr);
    }

    bool ReadRle()
    {
        // Filled by the comment handler below. Only comments before the header are seen there, and
        // if several match, the last one counts.
        std::optional<CLine> boxLine;
        const auto header = NextContentLine(
            [&](const CLine& line)
            {
                if (Trim(line.text).substr(0, BOX_COMMENT.size()) == BOX_COMMENT)
                    boxLine = line;
            });
        if (!header)
            return Fail(std::max(m_line, 1), 1,
                        "the header 'x = m, y = n, rule = B3/S23' expected");
        // A 2D header gives no depth, so z is preset to 1. Place and Body can then treat the
        // pattern as a single plane, and with 0 here Body would refuse each live cell.
        int extent[3] = {0, 0, 1};
        bool hasRule = false;
        if (!HeaderLine(*header, false, extent, hasRule))
            return false;
        if (!hasRule)
        {
            CRuleError unused;
            ParseRule("B3/S23", m_pattern.rules, unused); // the collections' default
        }
        // Checked even though the rule was parsed without error: ParseRule also serves the 3D
        // format, whose rules need not be Life-like.
        if (!IsLifeLike(m_pattern.rules))
            return Fail(*header, header->text.find('=', header->text.find("rule")) + 1,
                        "a Life-like rule such as B3/S23 expected");

        // Our own box line, when it fits the pattern; otherwise the pattern is centred.
        int side[3] = {FitSide(extent[0], DEFAULT_SIDE), FitSide(extent[1], DEFAULT_SIDE), 1};
        int pos[3] = {};
        bool hasPos = false;
        if (boxLine)
        {
            int box[2] = {}, at[2] = {};
            const bool ok = ReadBoxLine(Trim(boxLine->text).substr(BOX_COMMENT.size()), box, at);
            // A box line that is malformed or too small for the pattern is ignored rather than
            // reported, since to other programs it is a mere comment. The sides are raised to the
            // minimum for the test because Place raises them too: box=5,5 with an 8 by 8 pattern
            // at 0,0 passes as a box of 10 by 10.
            if (ok && at[0] + extent[0] <= std::max(box[0], MIN_SIDE_XY) &&
                at[1] + extent[1] <= std::max(box[1], MIN_SIDE_XY))
            {
                side[0] = box[0];
                side[1] = box[1];
                pos[0] = at[0];
                pos[1] = at[1];
                hasPos = true;
            }
        }
        return Place(*header, extent, side, hasPos ? pos : nullptr);
    }

    // Sets the box, checks the pattern fits it at `pos` (centred when null), reads the body.
    bool Place(const CLine& header, const int (&extent)[3], const int (&side)[3], const int* pos)
    {
        // Small or zero sides are raised instead of refused: size=0 gives a box of 10 by 10 by 1.
        // The checks below use the raised sides.
        m_pattern.x = std::max(side[0], MIN_SIDE_XY);
        m_pattern.y = std::max(side[1], MIN_SIDE_XY);
        m_pattern.z = std::max(side[2], 1);
        const int box[3] = {m_pattern.x, m_pattern.y, m_pattern.z};
        int origin[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            if (extent[axis] > box[axis])
                return Fail(header, 0,
                            std::string("the pattern is larger than its box along ") + "xyz"[axis] +
                                " (" + std::to_string(extent[axis]) + " > " +
                                std::to_string(box[axis]) + ")");
            // When centring leaves an odd remainder, the extra cell falls on the high side: an
            // extent of 3 in a box of 10 starts at (10 - 3) / 2 = 3, with 3 cells free before it
            // and 4 after.
            origin[axis] = pos ? pos[axis] : (box[axis] - extent[axis]) / 2;
            // Can fail only for a given position, as a centred pattern fits once its extent does.
            // Body relies on this when it builds keys without checking the box again.
            if (origin[axis] + extent[axis] > box[axis])
                return Fail(header, 0,
                            std::string("the pattern lies outside its box along ") + "xyz"[axis]);
        }
        // The body is read last because its cells are stored at their final place in the box,
        // which needs the origin.
        return Body(extent, origin);
    }

    // Not owned: the caller's text has to outlive the reader.
    std::string_view m_text;
    CPatternFormat m_format;
    std::size_t m_pos = 0;
    int m_line = 0;
    CPattern m_pattern;
    CPatternError m_error;
};

// Appends run-length items, breaking lines before they grow past LINE_WIDTH.
class CWriter
{
public:
    void Item(std::int64_t count, char c)
    {
        // Callers pass plain differences of positions, so a gap of zero simply writes nothing.
        if (count <= 0)
            return;
        // A count of 1 is left out, as the format allows: 3 and 'b' give "3b", 1 and 'o' give "o".
        const std::string item = count == 1 ? std::string(1, c) : std::to_string(count) + c;
        // The break comes before the item, so a count is not torn from its letter: with 68
        // characters on the line, "12b" would make 71 and starts a new one.
        if (m_lineLength + item.size() > LINE_WIDTH)
        {
            m_text += '\n';
            m_lineLength = 0;
        }
        m_text += item;
        m_lineLength += item.size();
    }

    std::string m_text;

private:
    std::size_t m_lineLength = 0;
};

// Finds the smallest box around the live cells, both ends included. Without cells the start values
// remain, low at 1000 and high at -1, so WritePattern has to treat the empty pattern separately.
void Bounds(const CPattern& pattern, int (&low)[3], int (&high)[3])
{
    low[0] = low[1] = low[2] = MAX_SIDE;
    high[0] = high[1] = high[2] = -1;
    for (const CellKey key : pattern.cells)
    {
        const int c[3] = {key & 0x3FF, (key >> 10) & 0x3FF, (key >> 20) & 0x3FF};
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], c[axis]);
            high[axis] = std::max(high[axis], c[axis]);
        }
    }
}

// Writes the cells as runs relative to `low`. They have to be in ascending key order without
// duplicates, since the position can only move forward. Cells at (5,5), (6,5) and (5,7) with low
// at (5,5) give "2o2$o!".
std::string Body(const CPattern& pattern, const int (&low)[3])
{
    CWriter writer;
    int x = 0, y = 0, z = 0; // where the next item starts, relative to low
    for (std::size_t i = 0; i < pattern.cells.size();)
    {
        const CellKey key = pattern.cells[i];
        const int cx = (key & 0x3FF) - low[0], cy = ((key >> 10) & 0x3FF) - low[1],
                  cz = ((key >> 20) & 0x3FF) - low[2];
        // Planes are handled before rows because a new plane starts again at row 0; the row test
        // that follows then counts from there.
        if (cz > z)
        {
            writer.Item(cz - z, '/');
            z = cz;
            y = x = 0;
        }
        if (cy > y)
        {
            writer.Item(cy - y, '$');
            y = cy;
            x = 0;
        }
        // Dead cells are written only before a live one, so trailing dead cells of a row do not
        // appear.
        writer.Item(cx - x, 'b');
        std::size_t run = 1;
        // The cell to the right has the next higher key, so a run is a stretch of consecutive
        // keys. It does not run on into the next row: with x at most 999, the first key there is
        // at least 25 higher.
        while (i + run < pattern.cells.size() && pattern.cells[i + run] == key + CellKey(run) &&
               cx + static_cast<int>(run) < MAX_SIDE)
            ++run;
        writer.Item(static_cast<std::int64_t>(run), 'o');
        x = cx + static_cast<int>(run);
        i += run;
    }
    // Goes through Item as well, so that the end mark also respects the line width.
    writer.Item(1, '!');
    return writer.m_text + '\n';
}
} // namespace

// Compares the extension without regard to case and leaves `format` untouched when it returns
// false, so the caller can fall back on the contents.
bool PatternFormatFromPath(std::string_view path, CPatternFormat& format)
{
    const std::size_t dot = path.find_last_of("./\\");
    // The separators are searched together with the dot, so a dot in a folder's name is not taken
    // for an extension: in "a.rle/life" the last match is the slash.
    if (dot == std::string_view::npos || path[dot] != '.')
        return false;
    const std::string_view extension = path.substr(dot + 1);
    if (EqualsIgnoreCase(extension, "rle3"))
        format = CPatternFormat::Rle3;
    else if (EqualsIgnoreCase(extension, "rle"))
        format = CPatternFormat::Rle;
    else
        return false;
    return true;
}

bool ReadPattern(std::string_view text, CPatternFormat format, CPattern& pattern,
                 CPatternError& error)
{
    // Running out of memory becomes an ordinary error. Its line and column are 0, which marks
    // errors that belong to no place in the text.
    try
    {
        return CReader(text, format).Read(pattern, error);
    }
    catch (const std::bad_alloc&)
    {
        error = {0, 0, "not enough memory for this pattern"};
        return false;
    }
}

// Checks what the path names and how large it is before loading it whole, then picks the format by
// extension or, failing that, by contents.
bool ReadPatternFile(const std::string& path, CPattern& pattern, CPatternError& error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (code || !fs::exists(status))
    {
        error = {0, 0, "the file does not exist or cannot be reached"};
        return false;
    }
    if (fs::is_directory(status))
    {
        error = {0, 0, "this is a folder, not a pattern file"};
        return false;
    }
    // Devices and pipes have no meaningful size and reading one could block, so they are turned
    // away before the file is opened.
    if (!fs::is_regular_file(status))
    {
        error = {0, 0, "this is not a regular file"};
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, code);
    // The limit is applied before the buffer is made, as the buffer is as large as the file.
    if (code || size > MAX_PATTERN_FILE_BYTES)
    {
        error = {0, 0,
                 code ? "the file's size cannot be read"
                      : "the file is larger than " + std::to_string(MAX_PATTERN_FILE_BYTES >> 20) +
                            " MB, too large for a pattern"};
        return false;
    }
    // Binary mode keeps the bytes as stored, so their number matches the size asked for; NextLine
    // copes with the different line ends.
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A file that has become shorter since its size was taken makes the read fail, so a partial
    // text is not parsed.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
    {
        error = {0, 0, "the file cannot be read"};
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));

    CPatternFormat format;
    if (!PatternFormatFromPath(path, format))
    {
        // Any other name: the first line that is neither blank nor a comment tells.
        std::size_t start = 0;
        for (;;)
        {
            start = text.find_first_not_of(" \t\r\n", start);
            if (start == std::string::npos || text[start] != '#')
                break;
            // In a text of nothing but comments this gives npos; the search above then starts from
            // npos, finds nothing and ends the loop, and the format falls to 2D.
            start = text.find('\n', start);
        }
        format = start != std::string::npos && text.compare(start, 2, "3D") == 0
                     ? CPatternFormat::Rle3
                     : CPatternFormat::Rle;
    }
    return ReadPattern(text, format, pattern, error);
}

// Tells whether the format can hold the pattern; `why` is set only when the answer is false.
// WritePattern does not repeat these tests, so they belong before it.
bool CanWritePattern(const CPattern& pattern, CPatternFormat format, std::string& why)
{
    if (pattern.cells.size() > MAX_PATTERN_CELLS)
    {
        why = "more than " + std::to_string(MAX_PATTERN_CELLS) + " live cells";
        return false;
    }
    if (format == CPatternFormat::Rle)
    {
        if (pattern.z != 1)
        {
            why = "a 2D pattern file holds a slide one cell deep; save as .rle3 instead";
            return false;
        }
        if (!IsLifeLike(pattern.rules))
        {
            why = "a 2D pattern file holds Life-like rules on the 8 neighbours in the plane "
                  "only (rule " +
                  FormatRule(pattern.rules) + "); save as .rle3 instead";
            return false;
        }
    }
    return true;
}

std::string WritePattern(const CPattern& pattern, CPatternFormat format)
{
    int low[3], high[3];
    Bounds(pattern, low, high);
    const bool empty = pattern.cells.empty();
    int extent[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        // Both ends count: cells from x = 5 to x = 7 have an extent of 3. An empty pattern gets
        // extents and corner of 0 and a body of just "!", which the reader accepts.
        extent[axis] = empty ? 0 : high[axis] - low[axis] + 1;
        if (empty)
            low[axis] = 0;
    }
    const std::string rule = FormatRule(pattern.rules);
    std::string text;
    if (format == CPatternFormat::Rle3)
    {
        // The largest side gives a cube that holds the whole box for a reader that knows only
        // size; the reader here prefers the exact box written after it.
        text = "3D version=1 size=" + std::to_string(std::max({pattern.x, pattern.y, pattern.z}));
        if (!empty)
            text += " pos=" + std::to_string(low[0]) + ',' + std::to_string(low[1]) + ',' +
                    std::to_string(low[2]);
        text += " box=" + std::to_string(pattern.x) + ',' + std::to_string(pattern.y) + ',' +
                std::to_string(pattern.z) + '\n';
        text += "x=" + std::to_string(extent[0]) + " y=" + std::to_string(extent[1]) +
                " z=" + std::to_string(extent[2]) + " rule=" + rule + '\n';
    }
    else
    {
        // Has to come before the header, because the reader stops looking for it there. It keeps
        // the box and the position that the 2D header has no field for.
        text = std::string(BOX_COMMENT) + std::to_string(pattern.x) + ',' +
               std::to_string(pattern.y) + " pos=" + std::to_string(low[0]) + ',' +
               std::to_string(low[1]) + '\n';
        text += "x = " + std::to_string(extent[0]) + ", y = " + std::to_string(extent[1]) +
                ", rule = " + rule + '\n';
    }
    return text + Body(pattern, low);
}

CPattern PatternFromSlide(const CSlide& slide)
{
    CPattern pattern;
    slide.GetDimensions(pattern.x, pattern.y, pattern.z);
    pattern.rules = GetRules(slide);
    // The render cursor is scratch of each walk (every walk resets it first) and the walk
    // changes nothing else; a copy of the slide would double its memory.
    CSlide& walker = const_cast<CSlide&>(slide);
    walker.ResetCursor();
    pattern.cells.resize(slide.GetCellCount());
    std::size_t got = 0;
    while (got < pattern.cells.size())
    {
        const std::size_t n =
            walker.NextCells(pattern.cells.data() + got, pattern.cells.size() - got);
        // Stops if the slide hands out fewer cells than it counted; without this the loop would
        // not end. The vector is then cut to the cells actually received.
        if (n == 0)
            break;
        got += n;
    }
    pattern.cells.resize(got);
    return pattern;
}

// Replaces the slide's contents, size and rules. The cells come last, since the erase would remove
// any added before it, and each key is split into the three coordinates that Key packed.
void ApplyPattern(const CPattern& pattern, CSlide& slide)
{
    slide.SetDimensions(pattern.x, pattern.y, pattern.z);
    slide.EraseAll(); // the edge markers of the new size go too
    SetRules(slide, pattern.rules);
    for (const CellKey key : pattern.cells)
        slide.AddCell(key & 0x3FF, (key >> 10) & 0x3FF, (key >> 20) & 0x3FF, true);
}
