// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RuleNotation.h"

#include "Slide.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

// Every form lists the counts on which a live cell survives and a dead one is born; a count
// not listed means death for a live cell and nothing for a dead one, over all 28 entries of
// each table. So a form describes both tables whole, whatever the mask can reach, and the
// formatter only has to choose the form the mask allows:
//   3D<survive>/<birth>[F|V|C|E|H]   the named 3D neighbourhoods (none: all 26 neighbours)
//   B<birth>/S<survive>              the 8 neighbours in the cell's own plane, counts 0..8
//   3D<survive>/<birth>/<cells>      any other mask: the cell classes F (6 faces), E (12 edges),
//                                    C (8 corners), O (the cell itself), or 0x and the mask as
//                                    a hexadecimal number, bit n for entry n
// Bays' four digits (survive low, high, birth low, high) and the S/B form "23/3" are read too.

namespace
{
using CMask = std::array<std::uint8_t, RULE_MASK_SIZE>;
using CCounts = std::array<std::uint8_t, RULE_TABLE_SIZE>;

int NonZero(int n)
{
    const int dx = n / 9 - 1, dy = n / 3 % 3 - 1, dz = n % 3 - 1;
    return (dx != 0) + (dy != 0) + (dz != 0);
}

// The offsets whose count of non-zero coordinates is `classes`' bit: 1 faces, 2 edges,
// 4 corners, 8 the centre.
CMask ClassMask(unsigned classes)
{
    CMask mask{};
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
    {
        const int k = NonZero(n);
        mask[n] = ((k == 0 && (classes & 8)) || (k > 0 && (classes & (1u << (k - 1))))) ? 1 : 0;
    }
    return mask;
}

int Entry(int dx, int dy, int dz)
{
    return 9 * (dx + 1) + 3 * (dy + 1) + (dz + 1);
}

// The 6 faces and the offsets +-(0,1,-1), +-(1,0,-1), +-(1,-1,0).
CMask HexMask()
{
    CMask mask = ClassMask(1);
    for (const auto& [dx, dy, dz] :
         {std::array{0, 1, -1}, std::array{1, 0, -1}, std::array{1, -1, 0}})
    {
        mask[Entry(dx, dy, dz)] = 1;
        mask[Entry(-dx, -dy, -dz)] = 1;
    }
    return mask;
}

CMask PlaneMask()
{
    CMask mask{};
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        mask[n] = (n % 3 == 1 && n != RULE_MASK_CENTRE) ? 1 : 0;
    return mask;
}

struct CNamedMask
{
    char letter; // 0: the full Moore neighbourhood, written without a letter
    CMask mask;
};

const std::array<CNamedMask, 6>& NamedMasks()
{
    static const std::array<CNamedMask, 6> named = {{
        {0, ClassMask(7)},
        {'F', ClassMask(1)},
        {'V', ClassMask(1)},
        {'C', ClassMask(4)},
        {'E', ClassMask(2)},
        {'H', HexMask()},
    }};
    return named;
}

constexpr char CLASS_LETTERS[] = {'F', 'E', 'C', 'O'}; // bits 1, 2, 4, 8

// Reads the text left to right; the first fault found is the one reported.
class CParser
{
public:
    explicit CParser(std::string_view text) : m_text(text) {}

    bool Parse(CRules& rules)
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        while (m_text.size() > m_pos && std::isspace(static_cast<unsigned char>(m_text.back())))
            m_text.remove_suffix(1);
        if (m_pos == m_text.size())
            return Fail("a rule expected");
        CRules result;
        bool ok = false;
        if (AtIgnoreCase("3D"))
            ok = Parse3D(result);
        else if (Upper(Peek()) == 'B' || Upper(Peek()) == 'S')
            ok = ParseLifeLike(result);
        else if (m_text.find('/') == std::string_view::npos)
            ok = ParseBays(result);
        else
            ok = ParseSurviveBirth(result);
        if (!ok)
            return false;
        if (m_pos != m_text.size())
            return Fail("end of the rule expected");
        rules = result;
        return true;
    }

    CRuleError m_error;

private:
    static char Upper(char c)
    {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos == m_text.size(); }
    bool IsDigit() const { return std::isdigit(static_cast<unsigned char>(Peek())) != 0; }

    bool AtIgnoreCase(std::string_view word)
    {
        if (m_text.size() - m_pos < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (Upper(m_text[m_pos + i]) != word[i])
                return false;
        m_pos += word.size();
        return true;
    }

    bool Fail(std::string message)
    {
        m_error.position = m_pos;
        m_error.message = std::move(message);
        return false;
    }

    bool Expect(char c, const char* what)
    {
        if (Peek() != c)
            return Fail(what);
        ++m_pos;
        return true;
    }

    // A count 0..27 written in decimal.
    bool Count(int& value)
    {
        if (!IsDigit())
            return Fail("a count 0..27 expected");
        const std::size_t start = m_pos;
        long v = 0;
        while (IsDigit())
        {
            if (v < 1000)
                v = v * 10 + (m_text[m_pos] - '0');
            ++m_pos;
        }
        if (v >= RULE_TABLE_SIZE)
        {
            m_pos = start;
            return Fail("a count 0..27 expected");
        }
        value = static_cast<int>(v);
        return true;
    }

    // Comma-separated counts and ranges a..b; empty when the next character is no digit.
    bool CountList(CCounts& counts)
    {
        if (!IsDigit())
            return true;
        for (;;)
        {
            int low = 0;
            if (!Count(low))
                return false;
            int high = low;
            if (Peek() == '.')
            {
                if (!AtIgnoreCase(".."))
                    return Fail("'..' expected");
                const std::size_t start = m_pos;
                if (!Count(high))
                    return false;
                if (high < low)
                {
                    m_pos = start;
                    return Fail("the end of a range no smaller than its start expected");
                }
            }
            for (int c = low; c <= high; ++c)
                counts[c] = 1;
            if (Peek() != ',')
                return true;
            ++m_pos;
        }
    }

    // Single digits 0..max, as the Life-like and Bays forms write them.
    bool DigitList(CCounts& counts, int max)
    {
        while (IsDigit())
        {
            const int c = Peek() - '0';
            if (c > max)
                return Fail("a count 0.." + std::to_string(max) + " expected");
            counts[c] = 1;
            ++m_pos;
        }
        return true;
    }

    static void Store(CRules& rules, const CMask& mask, const CCounts& survive,
                      const CCounts& birth)
    {
        for (int n = 0; n < RULE_MASK_SIZE; ++n)
            rules.mask[n] = mask[n];
        for (int c = 0; c < RULE_TABLE_SIZE; ++c)
        {
            rules.birth[c] = birth[c];
            rules.death[c] = survive[c] ? 0 : 1;
        }
    }

    bool Parse3D(CRules& rules)
    {
        CCounts survive{}, birth{};
        if (!CountList(survive) || !Expect('/', "'/' or a count 0..27 expected") ||
            !CountList(birth))
            return false;
        CMask mask = NamedMasks()[0].mask;
        if (Peek() == '/')
        {
            ++m_pos;
            if (!CellClasses(mask))
                return false;
        }
        else if (!AtEnd())
        {
            const char letter = Upper(Peek());
            const auto& named = NamedMasks();
            const auto* found =
                std::find_if(named.begin() + 1, named.end(),
                             [letter](const CNamedMask& m) { return m.letter == letter; });
            if (found == named.end())
                return Fail("a count, ',', '/' or a neighbourhood letter F, V, C, E or H expected");
            mask = found->mask;
            ++m_pos;
        }
        Store(rules, mask, survive, birth);
        return true;
    }

    bool CellClasses(CMask& mask)
    {
        if (AtIgnoreCase("0X"))
        {
            const std::size_t start = m_pos;
            unsigned long bits = 0;
            int digits = 0;
            while (std::isxdigit(static_cast<unsigned char>(Peek())))
            {
                const char c = Upper(Peek());
                if (bits < (1ul << RULE_MASK_SIZE)) // past that it is refused anyway
                    bits = bits * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
                ++digits;
                ++m_pos;
            }
            if (digits == 0 || bits >= (1ul << RULE_MASK_SIZE))
            {
                m_pos = start;
                return Fail("a mask of 27 bits in hexadecimal expected");
            }
            for (int n = 0; n < RULE_MASK_SIZE; ++n)
                mask[n] = (bits >> n) & 1;
            return true;
        }
        unsigned classes = 0;
        while (!AtEnd())
        {
            const char* letter =
                std::find(std::begin(CLASS_LETTERS), std::end(CLASS_LETTERS), Upper(Peek()));
            const unsigned bit = 1u << (letter - std::begin(CLASS_LETTERS));
            if (letter == std::end(CLASS_LETTERS) || (classes & bit))
                break;
            classes |= bit;
            ++m_pos;
        }
        if (classes == 0)
            return Fail("cell classes F, E, C, O or a mask 0x... expected");
        mask = ClassMask(classes);
        return true;
    }

    bool ParseLifeLike(CRules& rules)
    {
        CCounts survive{}, birth{};
        const bool birthFirst = Upper(Peek()) == 'B';
        ++m_pos;
        if (!DigitList(birthFirst ? birth : survive, 8) ||
            !Expect('/', "'/' or a count 0..8 expected"))
            return false;
        if (Upper(Peek()) != (birthFirst ? 'S' : 'B'))
            return Fail(birthFirst ? "'S' expected" : "'B' expected");
        ++m_pos;
        if (!DigitList(birthFirst ? survive : birth, 8))
            return false;
        if (!AtEnd())
            return Fail("a count 0..8 expected");
        Store(rules, PlaneMask(), survive, birth);
        return true;
    }

    bool ParseSurviveBirth(CRules& rules)
    {
        CCounts survive{}, birth{};
        if (!DigitList(survive, 8) || !Expect('/', "'/' or a count 0..8 expected") ||
            !DigitList(birth, 8))
            return false;
        if (!AtEnd())
            return Fail("a count 0..8 expected");
        Store(rules, PlaneMask(), survive, birth);
        return true;
    }

    bool ParseBays(CRules& rules)
    {
        int digits[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            if (!IsDigit())
                return Fail(i == 0 ? "a rule such as 3D5..7/6, B3/S23 or 4555 expected"
                                   : "four digits expected");
            digits[i] = Peek() - '0';
            if (i % 2 == 1 && digits[i] < digits[i - 1])
                return Fail("a digit no smaller than the one before expected");
            ++m_pos;
        }
        CCounts survive{}, birth{};
        for (int c = digits[0]; c <= digits[1]; ++c)
            survive[c] = 1;
        for (int c = digits[2]; c <= digits[3]; ++c)
            birth[c] = 1;
        Store(rules, NamedMasks()[0].mask, survive, birth);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Ranges of 3 or more as a..b, pairs as a,b.
std::string FormatCounts(const CCounts& counts)
{
    std::string text;
    for (int c = 0; c < RULE_TABLE_SIZE;)
    {
        if (!counts[c])
        {
            ++c;
            continue;
        }
        int end = c;
        while (end + 1 < RULE_TABLE_SIZE && counts[end + 1])
            ++end;
        if (!text.empty())
            text += ',';
        text += std::to_string(c);
        if (end - c >= 2)
            text.append("..").append(std::to_string(end));
        else if (end > c)
            text.append(",").append(std::to_string(end));
        c = end + 1;
    }
    return text;
}

std::string FormatDigits(const CCounts& counts)
{
    std::string text;
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
        if (counts[c])
            text += static_cast<char>('0' + c);
    return text;
}

std::string FormatMask(const CMask& mask)
{
    for (unsigned classes = 1; classes < 16; ++classes)
        if (ClassMask(classes) == mask)
        {
            std::string letters;
            for (int i = 0; i < 4; ++i)
                if (classes & (1u << i))
                    letters += CLASS_LETTERS[i];
            return letters;
        }
    unsigned long bits = 0;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        bits |= static_cast<unsigned long>(mask[n]) << n;
    char digits[16] = {};
    std::to_chars(digits, digits + sizeof digits - 1, bits, 16);
    return std::string("0x") + digits;
}
} // namespace

CRules GetRules(const CSlide& slide)
{
    CRules rules;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        rules.mask[n] = slide.m_mask[n] ? 1 : 0;
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
    {
        rules.birth[c] = slide.m_birth[c] ? 1 : 0;
        rules.death[c] = slide.m_death[c] ? 1 : 0;
    }
    return rules;
}

void SetRules(CSlide& slide, const CRules& rules)
{
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        slide.m_mask[n] = rules.mask[n] ? 1 : 0;
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
    {
        slide.m_birth[c] = rules.birth[c] ? 1 : 0;
        slide.m_death[c] = rules.death[c] ? 1 : 0;
    }
}

bool ParseRule(std::string_view text, CRules& rules, CRuleError& error)
{
    CParser parser(text);
    if (parser.Parse(rules))
        return true;
    error = parser.m_error;
    return false;
}

std::string FormatRule(const CRules& rules)
{
    CMask mask{};
    CCounts survive{}, birth{};
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        mask[n] = rules.mask[n] ? 1 : 0;
    int highest = -1; // the highest count listed in either table
    for (int c = 0; c < RULE_TABLE_SIZE; ++c)
    {
        survive[c] = rules.death[c] ? 0 : 1;
        birth[c] = rules.birth[c] ? 1 : 0;
        if (survive[c] || birth[c])
            highest = c;
    }
    if (mask == PlaneMask() && highest <= 8)
        return std::string("B")
            .append(FormatDigits(birth))
            .append("/S")
            .append(FormatDigits(survive));
    const std::string counts =
        std::string("3D").append(FormatCounts(survive)).append("/").append(FormatCounts(birth));
    for (const CNamedMask& named : NamedMasks())
        if (named.mask == mask)
            return named.letter ? counts + named.letter : counts;
    return counts + "/" + FormatMask(mask);
}
