#include "Picture.h"

#include "RasterSurface.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <queue>
#include <system_error>
#include <vector>

namespace
{
// A band of this many pixels or more is worth a thread of its own: a mostly black picture
// takes about 0.2 ns a pixel, a full one about 2 ns, against some 0.1 ms to start a thread
// that takes a core from the engine while the run steps on.
constexpr std::size_t BAND_PIXELS = 1 << 22;
constexpr int MAX_BANDS = 8;

constexpr std::uint32_t RGB_MASK = 0xffffff;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr std::size_t MAX_DISTANCE = 32768;
constexpr std::uint32_t ADLER_BASE = 65521;

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
              std::size_t size)
{
    PutBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// A Huffman code or extra bits, ready for the stream: deflate sends Huffman codes from their
// top bit, everything else from the bottom bit.
struct CCode
{
    std::uint32_t bits = 0;
    int length = 0;
};

constexpr std::uint32_t Reversed(std::uint32_t code, int length)
{
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i)
        out |= (code >> i & 1u) << (length - 1 - i);
    return out;
}

constexpr int LITERAL_SYMBOLS = 286; // bytes, the end of the block, 29 match lengths
constexpr int END_OF_BLOCK = 256;
constexpr int DISTANCE_SYMBOLS = 30;
constexpr int LENGTH_SYMBOLS = 19; // of the code lengths' own code
constexpr int MAX_CODE_LENGTH = 15;
constexpr int MAX_LENGTH_CODE_LENGTH = 7;

// A match length or distance as its symbol and extra bits.
struct CSymbol
{
    int symbol = 0;
    CCode extra;
};

constexpr std::array<CSymbol, MAX_MATCH + 1> LENGTHS = []
{
    constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<CSymbol, MAX_MATCH + 1> symbols{};
    for (int length = MIN_MATCH; length <= MAX_MATCH; ++length)
    {
        int i = 28;
        while (base[i] > length)
            --i;
        symbols[length] = {257 + i, {static_cast<std::uint32_t>(length - base[i]), extra[i]}};
    }
    return symbols;
}();

constexpr CSymbol DistanceSymbol(std::size_t distance)
{
    constexpr int base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                              33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int i = 29;
    while (static_cast<std::size_t>(base[i]) > distance)
        --i;
    return {i, {static_cast<std::uint32_t>(distance - base[i]), i < 4 ? 0 : i / 2 - 1}};
}

// Huffman code lengths for the counts, none longer than the limit. Every alphabet gets at
// least two codes, as a reader may refuse a code of one.
std::vector<int> CodeLengths(std::vector<std::uint32_t> counts, int limit)
{
    const int n = static_cast<int>(counts.size());
    for (int i = 0;
         i < n && std::count_if(counts.begin(), counts.end(), [](auto c) { return c; }) < 2; ++i)
        counts[static_cast<std::size_t>(i)] =
            std::max<std::uint32_t>(counts[static_cast<std::size_t>(i)], 1);
    std::vector<int> symbols;
    for (int i = 0; i < n; ++i)
        if (counts[static_cast<std::size_t>(i)])
            symbols.push_back(i);
    // The most frequent first; they get the shortest codes.
    std::stable_sort(
        symbols.begin(), symbols.end(),
        [&](int a, int b)
        { return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)]; });
    // Huffman's tree by merging the two lightest, the leaves' depths counted per length.
    const std::size_t leaves = symbols.size();
    std::vector<std::uint64_t> weight(2 * leaves);
    std::vector<std::size_t> parent(2 * leaves, 0);
    using CItem = std::pair<std::uint64_t, std::size_t>;
    std::priority_queue<CItem, std::vector<CItem>, std::greater<>> lightest;
    for (std::size_t i = 0; i < leaves; ++i)
    {
        weight[i] = counts[static_cast<std::size_t>(symbols[i])];
        lightest.push({weight[i], i});
    }
    std::size_t next = leaves;
    while (lightest.size() > 1)
    {
        const CItem a = lightest.top();
        lightest.pop();
        const CItem b = lightest.top();
        lightest.pop();
        weight[next] = a.first + b.first;
        parent[a.second] = parent[b.second] = next;
        lightest.push({weight[next], next});
        ++next;
    }
    const std::size_t root = next - 1;
    // No leaf lies deeper than the count of leaves.
    std::vector<int> perLength(std::max<std::size_t>(leaves, static_cast<std::size_t>(limit)) + 1,
                               0);
    std::vector<int> depth(2 * leaves, 0);
    for (std::size_t i = root; i-- > 0;)
        depth[i] = depth[parent[i]] + 1;
    for (std::size_t i = 0; i < leaves; ++i)
        ++perLength[static_cast<std::size_t>(depth[i])];
    // Codes too long move up to the limit; then codes at the limit are paid for by
    // lengthening shorter ones until the lengths again make a whole code.
    for (std::size_t l = static_cast<std::size_t>(limit) + 1; l < perLength.size(); ++l)
    {
        perLength[static_cast<std::size_t>(limit)] += perLength[l];
        perLength[l] = 0;
    }
    std::uint64_t total = 0;
    for (int l = 1; l <= limit; ++l)
        total += static_cast<std::uint64_t>(perLength[static_cast<std::size_t>(l)]) << (limit - l);
    for (; total > (std::uint64_t{1} << limit); --total)
    {
        --perLength[static_cast<std::size_t>(limit)];
        for (int l = limit - 1; l > 0; --l)
            if (perLength[static_cast<std::size_t>(l)])
            {
                --perLength[static_cast<std::size_t>(l)];
                perLength[static_cast<std::size_t>(l) + 1] += 2;
                break;
            }
    }
    std::vector<int> lengths(static_cast<std::size_t>(n), 0);
    std::size_t k = 0;
    for (int l = 1; l <= limit; ++l)
        for (int c = 0; c < perLength[static_cast<std::size_t>(l)]; ++c)
            lengths[static_cast<std::size_t>(symbols[k++])] = l;
    return lengths;
}

// The canonical codes of the lengths.
std::vector<CCode> Codes(const std::vector<int>& lengths)
{
    int perLength[MAX_CODE_LENGTH + 1] = {};
    for (int l : lengths)
        ++perLength[l];
    perLength[0] = 0;
    std::uint32_t next[MAX_CODE_LENGTH + 1] = {};
    std::uint32_t code = 0;
    for (int l = 1; l <= MAX_CODE_LENGTH; ++l)
    {
        code = (code + static_cast<std::uint32_t>(perLength[l - 1])) << 1;
        next[l] = code;
    }
    std::vector<CCode> codes(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i])
            codes[i] = {Reversed(next[lengths[i]]++, lengths[i]), lengths[i]};
    return codes;
}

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

struct CBand
{
    std::vector<unsigned char> deflated;
    uLong adler = 1;
    std::size_t rawSize = 0;
};

CBand DeflateRows(const std::uint32_t* pixels, int width, int first, int last, bool final)
{
    CBandEncoder encoder(pixels, width);
    encoder.Encode(first, last, final);
    return {std::move(encoder.Deflated()), encoder.Adler(), encoder.RawSize()};
}

// The whole file in memory.
std::vector<unsigned char> EncodePng(const std::uint32_t* pixels, int width, int height)
{
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const int bands = static_cast<int>(
        std::clamp<std::size_t>(total / BAND_PIXELS, 1, std::min(MAX_BANDS, height)));
    std::vector<std::future<CBand>> work;
    std::vector<CBand> done(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b)
    {
        const int first = height * b / bands;
        const int last = height * (b + 1) / bands;
        const bool final = b + 1 == bands;
        try
        {
            if (b + 1 < bands)
                work.push_back(
                    std::async(std::launch::async, DeflateRows, pixels, width, first, last, final));
            else
                done[static_cast<std::size_t>(b)] = DeflateRows(pixels, width, first, last, final);
        }
        catch (const std::system_error&)
        {
            // No thread to be had: this band here and now.
            done[static_cast<std::size_t>(b)] = DeflateRows(pixels, width, first, last, final);
            work.emplace_back();
        }
    }
    for (std::size_t b = 0; b < work.size(); ++b)
        if (work[b].valid())
            done[b] = work[b].get();

    // The zlib stream: header, the bands, the checksum of all scan lines.
    std::vector<unsigned char> idat = {0x78, 0x01};
    uLong adler = 1;
    for (const CBand& band : done)
    {
        idat.insert(idat.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawSize));
    }
    PutBigEndian(idat, static_cast<std::uint32_t>(adler));

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGB, deflate, adaptive filtering (each line says none), no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", idat.data(), idat.size());
    PutChunk(file, "IEND", nullptr, 0);
    return file;
}
} // namespace

bool WritePicture(const CRasterSurface& surface, const std::string& path, std::string& error)
{
    if (surface.Width() <= 0 || surface.Height() <= 0)
    {
        error = "the picture is empty";
        return false;
    }
    std::vector<unsigned char> png;
    try
    {
        png = EncodePng(surface.Pixels(), surface.Width(), surface.Height());
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory while compressing";
        return false;
    }
    // An earlier picture of the name is removed, not overwritten: ext4 sends a file that is
    // truncated and written again to the disk at once, which costs more than writing it.
    unlink(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int reason = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = std::strerror(written ? errno : reason);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

std::string PictureName(const std::string& dir, long long generation)
{
    char name[32];
    std::snprintf(name, sizeof name, "gen-%06lld.png", generation);
    return (std::filesystem::path(dir) / name).string();
}
