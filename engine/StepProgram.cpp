// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StepProgram.h"

#include <algorithm>
#include <bit>

#include "RuleSet.h"

namespace
{
constexpr int kZero = 0;
constexpr int kOne = 1;
constexpr int kAlive = 2;
constexpr int kFirstInput = 3;
constexpr int kMaxCountBits = 5; // enough for RULE_MASK_SIZE inputs
static_assert(RULE_MASK_SIZE < 1 << kMaxCountBits);
// The fixed slots, one per input and at most one per node of the rule's 6 levels.
constexpr int kMaxSlots = kFirstInput + RULE_MASK_SIZE + 64;
// Stands in for a source row without cells, with a spare word on each side for the shifts.
constexpr std::uint64_t kZeroRow[CStepProgram::kBatch + 2] = {};

// Sums the copies of `length` words from src moved along x by the shifts in `shifts` (bit
// dx + 1 for a move of dx places up): into sum alone for one copy, into sum and carry for two
// or three.
template <unsigned shifts>
void SumShifts(const std::uint64_t* src, int length, std::uint64_t* __restrict sum,
               std::uint64_t* __restrict carry)
{
    for (int i = 0; i < length; ++i)
    {
        const std::uint64_t down = (src[i] >> 1) | (src[i + 1] << 63); // dx = -1
        const std::uint64_t same = src[i];
        const std::uint64_t up = (src[i] << 1) | (src[i - 1] >> 63); // dx = +1
        if constexpr (shifts == 1)
            sum[i] = down;
        else if constexpr (shifts == 2)
            sum[i] = same;
        else if constexpr (shifts == 4)
            sum[i] = up;
        else if constexpr (shifts == 3)
        {
            sum[i] = down ^ same;
            carry[i] = down & same;
        }
        else if constexpr (shifts == 5)
        {
            sum[i] = down ^ up;
            carry[i] = down & up;
        }
        else if constexpr (shifts == 6)
        {
            sum[i] = same ^ up;
            carry[i] = same & up;
        }
        else
        {
            const std::uint64_t half = down ^ same;
            sum[i] = half ^ up;
            carry[i] = (down & same) | (half & up);
        }
    }
}

std::uint64_t Shifted(const std::uint64_t* src, int dx)
{
    return dx == 0 ? *src : dx > 0 ? (*src << 1) | (src[-1] >> 63) : (*src >> 1) | (src[1] << 63);
}

void FullAdd(std::uint64_t* __restrict a, std::uint64_t* __restrict b,
             const std::uint64_t* __restrict c, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const std::uint64_t half = a[i] ^ b[i];
        const std::uint64_t carry = (a[i] & b[i]) | (half & c[i]);
        a[i] = half ^ c[i];
        b[i] = carry;
    }
}

void HalfAdd(std::uint64_t* __restrict a, std::uint64_t* __restrict b, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const std::uint64_t carry = a[i] & b[i];
        a[i] ^= b[i];
        b[i] = carry;
    }
}

// select ? high : low, in one operation where a branch is constant.
void Mux(const std::uint64_t* select, const std::uint64_t* high, int highSlot,
         const std::uint64_t* low, int lowSlot, std::uint64_t* __restrict out, int length)
{
    if (lowSlot == kZero)
        for (int i = 0; i < length; ++i)
            out[i] = high[i] & select[i];
    else if (highSlot == kZero)
        for (int i = 0; i < length; ++i)
            out[i] = low[i] & ~select[i];
    else if (lowSlot == kOne)
        for (int i = 0; i < length; ++i)
            out[i] = high[i] | ~select[i];
    else if (highSlot == kOne)
        for (int i = 0; i < length; ++i)
            out[i] = low[i] | select[i];
    else
        for (int i = 0; i < length; ++i)
            out[i] = low[i] ^ ((low[i] ^ high[i]) & select[i]);
}
} // namespace

CStepProgram::CStepProgram(const std::uint8_t* mask, const std::uint8_t* birth,
                           const std::uint8_t* death, std::ptrdiff_t rowStride,
                           std::ptrdiff_t planeStride)
{
    // A live cell at p raises the count at p + d, so the count at q reads the cell at q - d.
    unsigned shifts[9] = {}; // by source row: bit dx + 1 set when the mask reads it shifted dx
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
    {
        if (!mask[n])
            continue;
        const int dx = n / 9 - 1, dy = n / 3 % 3 - 1, dz = n % 3 - 1;
        m_inputs.push_back({-dz * planeStride - dy * rowStride, dx, Pair(dy, dz)});
        m_inputsByPair[Pair(dy, dz)].push_back(m_inputs.back());
        shifts[Pair(dy, dz)] |= 1u << (dx + 1);
        m_pairs |= 1u << Pair(dy, dz);
        // The source row (y - dy, z - dz) feeds output row (y, z).
        m_reach.rows[dy + 1][dz + 1] = true;
        if (dx > 0)
            m_reach.up[dy + 1][dz + 1] = true;
        if (dx < 0)
            m_reach.down[dy + 1][dz + 1] = true;
    }
    const int inputs = static_cast<int>(m_inputs.size());

    // The inputs of one source row are summed as they are read: its two or three shifted
    // copies give a sum and a carry word.
    std::vector<int> weights[kMaxCountBits + 1];
    int slot = kFirstInput;
    for (int pair = 0; pair < 9; ++pair)
    {
        if (!shifts[pair])
            continue;
        const int dy = pair / 3 - 1, dz = pair % 3 - 1;
        const int sum = slot++;
        const int carry = std::popcount(shifts[pair]) > 1 ? slot++ : kZero;
        m_rows.push_back({-dz * planeStride - dy * rowStride, pair, shifts[pair], sum, carry});
        weights[0].push_back(sum);
        if (carry != kZero)
            weights[1].push_back(carry);
    }

    // Adder tree: reduce each weight to one word, carrying into the next weight.
    for (int w = 0; w < kMaxCountBits; ++w)
    {
        std::vector<int>& level = weights[w];
        while (level.size() >= 3)
        {
            const int a = level[0], b = level[1], c = level[2];
            level.erase(level.begin(), level.begin() + 3);
            m_adds.push_back({true, a, b, c});
            level.push_back(a);
            weights[w + 1].push_back(b);
        }
        if (level.size() == 2)
        {
            m_adds.push_back({false, level[0], level[1], 0});
            weights[w + 1].push_back(level[1]);
            level.pop_back();
        }
        m_countBits[w] = level.empty() ? kZero : level[0];
    }
    m_bitCount = std::bit_width(static_cast<unsigned>(inputs));
    m_slots = slot;

    // The rule as a truth table over (alive, count bits): bit (alive << bits | count).
    // A dead cell that nothing counts is never born, whatever birth[0] says: the step visits
    // only the cells a live cell counts, as the plain slide does, and a birth at count 0
    // would otherwise fill every empty cell of the box at once.
    std::uint64_t table = 0;
    for (int alive = 0; alive < 2; ++alive)
        for (int count = 0; count < (1 << m_bitCount) && count <= inputs; ++count)
        {
            const bool next = alive ? !death[count] : count >= 1 && birth[count];
            if (next)
                table |= std::uint64_t{1} << (alive << m_bitCount | count);
        }
    m_result = BuildRule(table, m_bitCount + 1);
}

// Shannon expansion on the highest variable first: alive, then the count bits from the top.
int CStepProgram::BuildRule(std::uint64_t table, int vars)
{
    const int size = 1 << vars;
    const std::uint64_t all = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    table &= all;
    if (table == 0)
        return kZero;
    if (table == all)
        return kOne;
    for (const CBuilt& built : m_built)
        if (built.table == table && built.vars == vars)
            return built.slot;
    const int half = size / 2;
    const int low = BuildRule(table & ((std::uint64_t{1} << half) - 1), vars - 1);
    const int high = BuildRule(table >> half, vars - 1);
    const int select = vars - 1 == m_bitCount ? kAlive : m_countBits[vars - 1];
    int result = low;
    if (low != high && select != kZero)
    {
        result = m_slots++;
        m_muxes.push_back({select, high, low, result});
    }
    m_built.push_back({table, vars, result});
    return result;
}

std::uint64_t CStepProgram::RunWord(const std::uint64_t* cell, unsigned empty) const
{
    std::uint64_t count[kMaxCountBits + 1] = {};
    for (unsigned pairs = m_pairs & ~empty; pairs; pairs &= pairs - 1)
        for (const CInput& input : m_inputsByPair[std::countr_zero(pairs)])
            for (std::uint64_t carry = Shifted(cell + input.offset, input.dx), bit = 0; carry;
                 ++bit)
            {
                const std::uint64_t next = count[bit] & carry;
                count[bit] ^= carry;
                carry = next;
            }
    std::uint64_t values[kMaxSlots];
    values[kZero] = 0;
    values[kOne] = ~std::uint64_t{0};
    values[kAlive] = empty >> kOwnRow & 1 ? 0 : *cell;
    for (int bit = 0; bit < m_bitCount; ++bit)
        if (m_countBits[bit] != kZero)
            values[m_countBits[bit]] = count[bit];
    for (const CMux& mux : m_muxes)
        values[mux.out] =
            values[mux.low] ^ ((values[mux.low] ^ values[mux.high]) & values[mux.select]);
    return values[m_result];
}

void CStepProgram::Run(const std::uint64_t* cells, const CSegment* segments, int count, int length,
                       std::uint64_t* scratch, std::uint64_t* out) const
{
    auto slot = [scratch](int n) { return scratch + static_cast<std::size_t>(n) * kBatch; };
    for (int i = 0; i < length; ++i)
    {
        slot(kZero)[i] = 0;
        slot(kOne)[i] = ~std::uint64_t{0};
    }
    int position = 0;
    for (int s = 0; s < count; ++s)
    {
        const CSegment& segment = segments[s];
        const std::uint64_t* src = cells + segment.index;
        const int length = segment.length;
        std::copy_n(segment.empty >> kOwnRow & 1 ? kZeroRow + 1 : src, length,
                    slot(kAlive) + position);
        for (const CSourceRow& row : m_rows)
        {
            // An empty source row is read from a zero row that stays in cache.
            const std::uint64_t* from =
                segment.empty >> row.pair & 1 ? kZeroRow + 1 : src + row.offset;
            std::uint64_t* sum = slot(row.sum) + position;
            std::uint64_t* carry = slot(row.carry) + position;
            switch (row.shifts)
            {
            case 1:
                SumShifts<1>(from, length, sum, carry);
                break;
            case 2:
                SumShifts<2>(from, length, sum, carry);
                break;
            case 3:
                SumShifts<3>(from, length, sum, carry);
                break;
            case 4:
                SumShifts<4>(from, length, sum, carry);
                break;
            case 5:
                SumShifts<5>(from, length, sum, carry);
                break;
            case 6:
                SumShifts<6>(from, length, sum, carry);
                break;
            default:
                SumShifts<7>(from, length, sum, carry);
                break;
            }
        }
        position += length;
    }
    for (const CAdd& add : m_adds)
    {
        if (add.full)
            FullAdd(slot(add.a), slot(add.b), slot(add.c), length);
        else
            HalfAdd(slot(add.a), slot(add.b), length);
    }
    for (const CMux& mux : m_muxes)
        Mux(slot(mux.select), slot(mux.high), mux.high, slot(mux.low), mux.low, slot(mux.out),
            length);
    const std::uint64_t* result = slot(m_result);
    for (int i = 0; i < length; ++i)
        out[i] = result[i];
}
