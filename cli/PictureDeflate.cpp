// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureDeflate.h"

#include "DeflateCodes.h"
#include "RasterSurface.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr std::uint32_t RGB_MASK = 0xffffff;
constexpr std::uint32_t ADLER_BASE = 65521;

// Adds n zero bytes to an Adler-32 sum without reading them: the first sum stays, the second
// grows by n times the first.
uLong AdlerOfZeros(uLong adler, std::size_t n)
{
    const std::uint32_t a = adler & 0xffff;
    const std::uint32_t b = adler >> 16 & 0xffff;
    const std::uint64_t grown = (b + static_cast<std::uint64_t>(n % ADLER_BASE) * a) % ADLER_BASE;
    return static_cast<uLong>(grown << 16 | a);
}

bool IsBlack(std::uint32_t pixel)
{
    return (pixel & RGB_MASK) == 0;
}

// Blocks of pixels are tested at once, as the pictures are mostly black.
constexpr int BLACK_BLOCK = 64;

bool IsBlackBlock(const std::uint32_t* pixels)
{
    std::uint32_t any = 0;
    for (int i = 0; i < BLACK_BLOCK; ++i)
        any |= pixels[i];
    return (any & RGB_MASK) == 0;
}

// The black pixels a row starts with.
int LeadingBlack(const std::uint32_t* row, int width)
{
    int x = 0;
    while (x + BLACK_BLOCK <= width && IsBlackBlock(row + x))
        x += BLACK_BLOCK;
    while (x < width && IsBlack(row[x]))
        ++x;
    return x;
}

// The black pixels a row ends with.
int TrailingBlack(const std::uint32_t* row, int width)
{
    int x = width;
    while (x >= BLACK_BLOCK && IsBlackBlock(row + x - BLACK_BLOCK))
        x -= BLACK_BLOCK;
    while (x > 0 && IsBlack(row[x - 1]))
        --x;
    return width - x;
}

// Rows of RGB scan lines, each a filter byte of 0 and then R, G, B, in one block of deflate
// with codes made for it. Runs of zero bytes (black, and the filter bytes between black rows)
// are repeats of the byte before; a pixel is a repeat of the one to its left or above, or sent
// as it is. The block's symbols are gathered first and counted, then sent in their codes.
class CBandEncoder
{
public:
    CBandEncoder(const std::uint32_t* pixels, int width)
        : m_pixels(pixels), m_width(width), m_lineSize(1 + 3 * static_cast<std::size_t>(width)),
          m_distances{DistanceSymbol(m_lineSize), DistanceSymbol(3), DistanceSymbol(1)},
          m_rgb(3 * static_cast<std::size_t>(width)),
          m_black(static_cast<std::size_t>(width), CRasterSurface::ToPixel(0)),
          m_literalCounts(LITERAL_SYMBOLS), m_distanceCounts(DISTANCE_SYMBOLS)
    {
        m_symbols.reserve(BLOCK_SYMBOLS);
        m_out.resize(1 << 15);
    }

    // Rows [first, last): every band but the last ends on a byte boundary so the bands join
    // into one stream; each may refer back to the rows before it, which the reader has.
    void Encode(int first, int last, bool final)
    {
        if (first > 0)
            m_lastZero = (Row(first - 1)[m_width - 1] & 0xff) == 0;
        for (int y = first; y < last; ++y)
            EncodeRow(y);
        FlushZeros();
        WriteBlock(final);
        if (!final)
        {
            // An empty stored block: it starts on the next byte and ends on a byte.
            Put(0, 3);
            AlignToByte();
            Put(0xffff0000u, 32);
        }
        AlignToByte();
        m_out.resize(m_size + 4);
        for (; m_count > 0; m_count -= 8, m_bits >>= 8)
            m_out[m_size++] = static_cast<unsigned char>(m_bits);
        m_out.resize(m_size);
        m_rawSize = m_lineSize * static_cast<std::size_t>(last - first);
    }

    std::vector<unsigned char>& Deflated() { return m_out; }
    uLong Adler() const { return m_adler; }
    std::size_t RawSize() const { return m_rawSize; }

private:
    // The distances a match can have: the row above, the pixel to the left, the byte before.
    enum : std::uint32_t
    {
        UP,
        LEFT,
        BYTE_BEFORE
    };
    // A symbol gathered: a byte; a match of this flag, the distance's kind and the length; or
    // a run of matches of the longest length, flagged, with the kind and how many.
    static constexpr std::uint32_t MATCH = 1u << 31;
    static constexpr std::uint32_t LONGEST = 1u << 30;
    static constexpr int KIND_SHIFT = 28;
    static constexpr std::uint32_t COUNT_MASK = (1u << KIND_SHIFT) - 1;
    // Symbols to a block: its codes follow what the picture holds there, and the symbols
    // waiting take little memory however large the picture.
    static constexpr std::size_t BLOCK_SYMBOLS = 1 << 14;

    const std::uint32_t* Row(int y) const
    {
        return m_pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }

    void EncodeRow(int y)
    {
        const std::uint32_t* row = Row(y);
        // A row as the renderer's background leaves it is the usual case, and the library's
        // comparison the fastest test for it.
        const int lead = std::memcmp(row, m_black.data(), m_black.size() * sizeof *row) == 0
                             ? m_width
                             : LeadingBlack(row, m_width);
        if (lead == m_width)
        {
            Zeros(m_lineSize);
            m_adler = AdlerOfZeros(m_adler, m_lineSize);
            return;
        }
        const int end = m_width - TrailingBlack(row, m_width);
        Zeros(1 + 3 * static_cast<std::size_t>(lead));
        m_adler = AdlerOfZeros(m_adler, 1 + 3 * static_cast<std::size_t>(lead));
        // Matching the row above needs it inside deflate's reach.
        const std::uint32_t* above = y > 0 && m_lineSize <= MAX_DISTANCE ? Row(y - 1) : nullptr;
        unsigned char* rgb = m_rgb.data();
        for (int x = lead; x < end; ++x)
        {
            *rgb++ = static_cast<unsigned char>(row[x] >> 16);
            *rgb++ = static_cast<unsigned char>(row[x] >> 8);
            *rgb++ = static_cast<unsigned char>(row[x]);
        }
        m_adler = adler32(m_adler, m_rgb.data(), static_cast<uInt>(rgb - m_rgb.data()));
        for (int x = lead; x < end;)
        {
            const std::uint32_t pixel = row[x] & RGB_MASK;
            if (pixel == 0)
            {
                Zeros(3);
                ++x;
                continue;
            }
            FlushZeros();
            int up = 0;
            if (above)
                while (x + up < end && ((row[x + up] ^ above[x + up]) & RGB_MASK) == 0)
                    ++up;
            int left = 0;
            if (x > 0)
                while (x + left < end && (row[x + left] & RGB_MASK) == (row[x - 1] & RGB_MASK))
                    ++left;
            if (up == 0 && left == 0)
            {
                Literal(pixel >> 16);
                Literal(pixel >> 8 & 0xff);
                Literal(pixel & 0xff);
                ++x;
            }
            else
            {
                const int run = std::max(up, left);
                Copy(3 * static_cast<std::size_t>(run), up >= left ? UP : LEFT);
                x += run;
            }
            m_lastZero = (row[x - 1] & 0xff) == 0;
        }
        Zeros(3 * static_cast<std::size_t>(m_width - end));
        m_adler = AdlerOfZeros(m_adler, 3 * static_cast<std::size_t>(m_width - end));
    }

    void Zeros(std::size_t n) { m_zeros += n; }

    void FlushZeros()
    {
        if (m_zeros == 0)
            return;
        if (!m_lastZero)
        {
            Literal(0);
            --m_zeros;
        }
        // What is too short for a match of its own goes as single bytes.
        const std::size_t tail = m_zeros % MAX_MATCH < MIN_MATCH ? m_zeros % MAX_MATCH : 0;
        Copy(m_zeros - tail, BYTE_BEFORE);
        for (std::size_t i = 0; i < tail; ++i)
            Literal(0);
        m_lastZero = true;
        m_zeros = 0;
    }

    void Literal(std::uint32_t byte)
    {
        ++m_literalCounts[byte];
        Gather(byte);
    }

    // The symbol counted already.
    void Gather(std::uint32_t symbol)
    {
        m_symbols.push_back(symbol);
        if (m_symbols.size() == BLOCK_SYMBOLS)
            WriteBlock(false);
    }

    // n bytes repeated from the distance, in matches of the longest length and one for the
    // rest; n leaves no rest too short for a match (pixels come in threes, as does 258).
    void Copy(std::size_t n, std::uint32_t kind)
    {
        const std::size_t distance = static_cast<std::size_t>(m_distances[kind].symbol);
        for (std::size_t longest = n / MAX_MATCH; longest > 0;)
        {
            const std::size_t count = std::min<std::size_t>(longest, COUNT_MASK);
            Gather(LONGEST | kind << KIND_SHIFT | static_cast<std::uint32_t>(count));
            m_literalCounts[static_cast<std::size_t>(LENGTHS[MAX_MATCH].symbol)] +=
                static_cast<std::uint32_t>(count);
            m_distanceCounts[distance] += static_cast<std::uint32_t>(count);
            longest -= count;
        }
        if (const std::size_t rest = n % MAX_MATCH)
        {
            ++m_literalCounts[static_cast<std::size_t>(LENGTHS[rest].symbol)];
            ++m_distanceCounts[distance];
            Gather(MATCH | kind << KIND_SHIFT | static_cast<std::uint32_t>(rest));
        }
    }

    // The block's header with its codes, then the symbols gathered in them; the next block
    // starts afresh.
    void WriteBlock(bool final)
    {
        ++m_literalCounts[END_OF_BLOCK];
        const std::vector<int> literalLengths = CodeLengths(m_literalCounts, MAX_CODE_LENGTH);
        const std::vector<int> distanceLengths = CodeLengths(m_distanceCounts, MAX_CODE_LENGTH);
        int literals = LITERAL_SYMBOLS;
        while (literals > 257 && !literalLengths[static_cast<std::size_t>(literals) - 1])
            --literals;
        int distances = DISTANCE_SYMBOLS;
        while (distances > 1 && !distanceLengths[static_cast<std::size_t>(distances) - 1])
            --distances;
        // The lengths of both codes in a row, runs of them shortened: 16 repeats the length
        // before 3 to 6 times, 17 and 18 give 3 to 10 and 11 to 138 zeros.
        std::vector<int> all(literalLengths.begin(), literalLengths.begin() + literals);
        all.insert(all.end(), distanceLengths.begin(), distanceLengths.begin() + distances);
        std::vector<CSymbol> runs;
        for (std::size_t i = 0; i < all.size();)
        {
            std::size_t run = 1;
            while (i + run < all.size() && all[i + run] == all[i])
                ++run;
            if (all[i] == 0)
            {
                while (run >= 11)
                {
                    const std::size_t n = std::min<std::size_t>(run, 138);
                    runs.push_back({18, {static_cast<std::uint32_t>(n - 11), 7}});
                    i += n;
                    run -= n;
                }
                if (run >= 3)
                {
                    runs.push_back({17, {static_cast<std::uint32_t>(run - 3), 3}});
                    i += run;
                    run = 0;
                }
            }
            else
            {
                runs.push_back({all[i], {}});
                ++i;
                --run;
                while (run >= 3)
                {
                    const std::size_t n = std::min<std::size_t>(run, 6);
                    runs.push_back({16, {static_cast<std::uint32_t>(n - 3), 2}});
                    i += n;
                    run -= n;
                }
            }
            for (; run > 0; --run, ++i)
                runs.push_back({all[i], {}});
        }
        std::vector<std::uint32_t> runCounts(LENGTH_SYMBOLS);
        for (const CSymbol& r : runs)
            ++runCounts[static_cast<std::size_t>(r.symbol)];
        const std::vector<int> runLengths = CodeLengths(runCounts, MAX_LENGTH_CODE_LENGTH);
        constexpr int ORDER[LENGTH_SYMBOLS] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
        int sent = LENGTH_SYMBOLS;
        while (sent > 4 && !runLengths[static_cast<std::size_t>(ORDER[sent - 1])])
            --sent;

        Put(final ? 1u : 0u, 1);
        Put(2, 2);
        Put(static_cast<std::uint32_t>(literals - 257), 5);
        Put(static_cast<std::uint32_t>(distances - 1), 5);
        Put(static_cast<std::uint32_t>(sent - 4), 4);
        for (int i = 0; i < sent; ++i)
            Put(static_cast<std::uint32_t>(runLengths[static_cast<std::size_t>(ORDER[i])]), 3);
        const std::vector<CCode> runCodes = Codes(runLengths);
        for (const CSymbol& r : runs)
        {
            Put(runCodes[static_cast<std::size_t>(r.symbol)]);
            Put(r.extra);
        }

        const std::vector<CCode> literalCodes = Codes(literalLengths);
        const std::vector<CCode> distanceCodes = Codes(distanceLengths);
        // Each kind of distance in one code with its extra bits.
        CCode distance[3];
        for (int k = 0; k < 3; ++k)
        {
            const CSymbol& d = m_distances[k];
            const CCode code = distanceCodes[static_cast<std::size_t>(d.symbol)];
            distance[k] = {code.bits | d.extra.bits << code.length, code.length + d.extra.length};
        }
        const CCode longest = literalCodes[static_cast<std::size_t>(LENGTHS[MAX_MATCH].symbol)];
        for (const std::uint32_t symbol : m_symbols)
        {
            const CCode& to = distance[symbol >> KIND_SHIFT & 3];
            if (symbol & LONGEST)
                for (std::uint32_t i = symbol & COUNT_MASK; i > 0; --i)
                {
                    Put(longest);
                    Put(to);
                }
            else if (symbol & MATCH)
            {
                const CSymbol& length = LENGTHS[symbol & COUNT_MASK];
                Put(literalCodes[static_cast<std::size_t>(length.symbol)]);
                Put(length.extra);
                Put(to);
            }
            else
                Put(literalCodes[symbol]);
        }
        Put(literalCodes[END_OF_BLOCK]);
        m_symbols.clear();
        std::fill(m_literalCounts.begin(), m_literalCounts.end(), 0);
        std::fill(m_distanceCounts.begin(), m_distanceCounts.end(), 0);
    }

    void Put(CCode code) { Put(code.bits, code.length); }

    // Up to 32 bits; they go out 32 at a time.
    void Put(std::uint32_t bits, int length)
    {
        m_bits |= static_cast<std::uint64_t>(bits) << m_count;
        m_count += length;
        if (m_count < 32)
            return;
        if (m_size + 4 > m_out.size())
            m_out.resize(2 * m_out.size() + 64);
        const std::uint32_t word = static_cast<std::uint32_t>(m_bits);
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(m_out.data() + m_size, &word, 4);
        else
            for (int i = 0; i < 4; ++i)
                m_out[m_size + i] = static_cast<unsigned char>(word >> 8 * i);
        m_size += 4;
        m_bits >>= 32;
        m_count -= 32;
    }

    void AlignToByte() { Put(0, -m_count & 7); }

    const std::uint32_t* m_pixels;
    int m_width;
    std::size_t m_lineSize;
    CSymbol m_distances[3];
    std::vector<unsigned char> m_rgb;
    std::vector<std::uint32_t> m_black;
    std::vector<std::uint32_t> m_symbols;
    std::vector<std::uint32_t> m_literalCounts;
    std::vector<std::uint32_t> m_distanceCounts;
    std::vector<unsigned char> m_out;
    std::size_t m_size = 0;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::size_t m_zeros = 0;
    bool m_lastZero = false;
    uLong m_adler = 1;
    std::size_t m_rawSize = 0;
};

} // namespace

CDeflatedRows DeflateRows(const std::uint32_t* pixels, int width, int first, int last, bool final)
{
    CBandEncoder encoder(pixels, width);
    encoder.Encode(first, last, final);
    return {std::move(encoder.Deflated()), encoder.Adler(), encoder.RawSize()};
}
