// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CellGrid.h"

#include <bit>
#include <cstdlib>
#include <new>

void CCellGrid::CFree::operator()(std::uint64_t* p) const
{
    std::free(p);
}

CCellGrid::CAllocate CCellGrid::s_allocate = std::calloc;

// Everything is allocated before anything changes: a failure leaves the grid as it was.
void CCellGrid::Resize(int x, int y, int z)
{
    const int rowWords = RowWordsFor(x);
    const int planeRowWords = (y + 63) / 64;
    const std::ptrdiff_t planeStride = static_cast<std::ptrdiff_t>(y + 2) * rowWords;
    const std::size_t wordCount =
        kLeadWords + static_cast<std::size_t>(z + 2) * planeStride + kTailWords;
    std::vector<std::uint16_t> rowMasks(static_cast<std::size_t>(y) * z, 0);
    std::vector<std::uint64_t> planeRows(static_cast<std::size_t>(z) * planeRowWords, 0);
    std::vector<std::uint16_t> planeWords(static_cast<std::size_t>(z), 0);
    std::unique_ptr<std::uint64_t[], CFree> words(
        static_cast<std::uint64_t*>(s_allocate(wordCount, sizeof(std::uint64_t))));
    if (!words)
        throw std::bad_alloc();

    m_sizeX = x;
    m_sizeY = y;
    m_sizeZ = z;
    m_rowWords = rowWords;
    m_planeRowWords = planeRowWords;
    m_planeStride = planeStride;
    m_lastWordMask = (std::uint64_t{1} << (x - (rowWords - 1) * 64)) - 1;
    m_wordCount = wordCount;
    m_words = std::move(words);
    m_rowMasks.swap(rowMasks);
    m_planeRows.swap(planeRows);
    m_planeWords.swap(planeWords);
}

void CCellGrid::CopyFrom(const CCellGrid& source)
{
    if (source.m_sizeX != m_sizeX || source.m_sizeY != m_sizeY || source.m_sizeZ != m_sizeZ)
        Resize(source.m_sizeX, source.m_sizeY, source.m_sizeZ);
    else
        ClearAll();
    // Only the non-zero words: a sparse box copies in a moment.
    for (int z = 0; z < m_sizeZ; ++z)
        for (int i = 0; i < m_planeRowWords; ++i)
            for (std::uint64_t bits = source.PlaneRows(z)[i]; bits; bits &= bits - 1)
            {
                const int y = i * 64 + std::countr_zero(bits);
                const std::size_t row = RowIndex(y, z);
                for (unsigned mask = source.RowMask(y, z); mask; mask &= mask - 1)
                {
                    const int w = std::countr_zero(mask);
                    m_words[row + w] = source.m_words[row + w];
                }
            }
    m_rowMasks = source.m_rowMasks;
    m_planeRows = source.m_planeRows;
    m_planeWords = source.m_planeWords;
}

bool CCellGrid::Test(int x, int y, int z) const
{
    return (m_words[RowIndex(y, z) + (x >> 6)] >> (x & 63)) & 1;
}

bool CCellGrid::Set(int x, int y, int z)
{
    std::uint64_t& word = m_words[RowIndex(y, z) + (x >> 6)];
    const std::uint64_t bit = std::uint64_t{1} << (x & 63);
    if (word & bit)
        return false;
    word |= bit;
    MarkWord(y, z, x >> 6);
    return true;
}

bool CCellGrid::Clear(int x, int y, int z)
{
    std::uint64_t& word = m_words[RowIndex(y, z) + (x >> 6)];
    const std::uint64_t bit = std::uint64_t{1} << (x & 63);
    if (!(word & bit))
        return false;
    word &= ~bit;
    if (!word)
        UnmarkWord(y, z, x >> 6);
    return true;
}

void CCellGrid::UnmarkWord(int y, int z, int w)
{
    std::uint16_t& mask = RowMask(y, z);
    mask = static_cast<std::uint16_t>(mask & ~(1u << w));
    if (!mask)
        PlaneRows(z)[y >> 6] &= ~(std::uint64_t{1} << (y & 63));
}

void CCellGrid::ClearPlane(int z)
{
    std::uint64_t* rows = PlaneRows(z);
    for (int i = 0; i < m_planeRowWords; ++i)
    {
        for (std::uint64_t bits = rows[i]; bits; bits &= bits - 1)
        {
            const int y = i * 64 + std::countr_zero(bits);
            std::uint16_t& mask = RowMask(y, z);
            std::uint64_t* row = &m_words[RowIndex(y, z)];
            for (unsigned m = mask; m; m &= m - 1)
                row[std::countr_zero(m)] = 0;
            mask = 0;
        }
        rows[i] = 0;
    }
    PlaneWords(z) = 0;
}

void CCellGrid::ClearAll()
{
    for (int z = 0; z < m_sizeZ; ++z)
        ClearPlane(z);
}

std::size_t CCellGrid::MemoryBytes() const
{
    return m_wordCount * sizeof(std::uint64_t) + m_rowMasks.capacity() * sizeof(std::uint16_t) +
           m_planeRows.capacity() * sizeof(std::uint64_t) +
           m_planeWords.capacity() * sizeof(std::uint16_t);
}
