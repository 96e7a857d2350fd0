// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// A box of cells stored as one bit per cell. Each (y, z) row is a run of 64-bit words along
// x with at least one spare bit at its end, and the rows are framed by a zero guard row on
// either side in y and a zero guard plane on either side in z. Neighbour reads one cell away
// in any direction therefore stay inside the array and read zeros outside the box, and
// ascending bit order within a plane is ascending (y, x) order.
//
// Three occupancy indexes keep empty regions free to skip: a mask of the non-zero words of each
// row, a bitmap of the non-empty rows of each plane, and for each plane a mask of the words
// that may be non-zero in any of its rows (a word of a row that empties keeps its bit there).
// A few spare words past the end let a vector read a whole group of words from the last row.
class CCellGrid
{
public:
    CCellGrid() = default;

    // Words of a row x cells long: one spare bit at least, so that a shift along x never
    // carries a cell into the next row.
    static constexpr int RowWordsFor(int x) { return (x + 64) / 64; }
    // The most words a row can have: its mask (RowMask) has one bit for each.
    static constexpr int kMaxRowWords = std::numeric_limits<std::uint16_t>::digits;

    // Allocates an all-dead box of the given size (sizes already valid). On failure throws
    // std::bad_alloc and leaves the grid as it was; so does CopyFrom.
    void Resize(int x, int y, int z);
    void CopyFrom(const CCellGrid& source);
    // Whether the grid holds a box of this size.
    bool HasSize(int x, int y, int z) const
    {
        return m_words && m_sizeX == x && m_sizeY == y && m_sizeZ == z;
    }

    // Allocates the zeroed cell words (std::calloc: untouched pages of a sparse box then cost
    // no memory). Tests replace it to fail on demand.
    using CAllocate = void* (*)(std::size_t count, std::size_t size);
    static CAllocate s_allocate;

    int SizeX() const { return m_sizeX; }
    int SizeY() const { return m_sizeY; }
    int SizeZ() const { return m_sizeZ; }
    int RowWords() const { return m_rowWords; }
    int PlaneRowWords() const { return m_planeRowWords; }
    std::ptrdiff_t PlaneStride() const { return m_planeStride; }
    // Valid bits of the last word of a row.
    std::uint64_t LastWordMask() const { return m_lastWordMask; }

    std::uint64_t* Words() { return m_words.get(); }
    const std::uint64_t* Words() const { return m_words.get(); }
    // Index of word 0 of row (y, z) in Words().
    std::size_t RowIndex(int y, int z) const
    {
        return kLeadWords + static_cast<std::size_t>(z + 1) * m_planeStride +
               static_cast<std::size_t>(y + 1) * m_rowWords;
    }

    // Bit w set when word w of row (y, z) is non-zero.
    std::uint16_t& RowMask(int y, int z)
    {
        return m_rowMasks[static_cast<std::size_t>(z) * m_sizeY + y];
    }
    std::uint16_t RowMask(int y, int z) const
    {
        return m_rowMasks[static_cast<std::size_t>(z) * m_sizeY + y];
    }
    // All rows' masks, row (y, z) at z * SizeY() + y.
    const std::uint16_t* RowMasks() const { return m_rowMasks.data(); }
    // PlaneRowWords() words; bit y set when row (y, z) holds a live cell.
    std::uint64_t* PlaneRows(int z)
    {
        return &m_planeRows[static_cast<std::size_t>(z) * m_planeRowWords];
    }
    const std::uint64_t* PlaneRows(int z) const
    {
        return &m_planeRows[static_cast<std::size_t>(z) * m_planeRowWords];
    }

    bool Test(int x, int y, int z) const;
    // Both return true when the cell changed.
    bool Set(int x, int y, int z);
    bool Clear(int x, int y, int z);

    // The words that may be non-zero in some row of plane z.
    std::uint16_t& PlaneWords(int z) { return m_planeWords[static_cast<std::size_t>(z)]; }
    std::uint16_t PlaneWords(int z) const { return m_planeWords[static_cast<std::size_t>(z)]; }

    // Records that word w of row (y, z) has become non-zero.
    void MarkWord(int y, int z, int w)
    {
        std::uint16_t& mask = RowMask(y, z);
        if (!mask)
            PlaneRows(z)[y >> 6] |= std::uint64_t{1} << (y & 63);
        mask = static_cast<std::uint16_t>(mask | 1u << w);
        PlaneWords(z) = static_cast<std::uint16_t>(PlaneWords(z) | 1u << w);
    }
    // Records that word w of row (y, z) has become zero.
    void UnmarkWord(int y, int z, int w);

    // Kills every cell of plane z, touching only its non-zero words.
    void ClearPlane(int z);
    void ClearAll();

    std::size_t MemoryBytes() const;

    static constexpr std::size_t kLeadWords = 1;
    static constexpr std::size_t kTailWords = 8;

private:
    struct CFree
    {
        void operator()(std::uint64_t* p) const;
    };

    int m_sizeX = 0, m_sizeY = 0, m_sizeZ = 0;
    int m_rowWords = 0;
    int m_planeRowWords = 0;
    std::ptrdiff_t m_planeStride = 0;
    std::size_t m_wordCount = 0;
    std::uint64_t m_lastWordMask = 0;
    // calloc'd, so untouched pages of a sparse box cost no memory.
    std::unique_ptr<std::uint64_t[], CFree> m_words;
    std::vector<std::uint16_t> m_rowMasks;
    std::vector<std::uint64_t> m_planeRows;
    std::vector<std::uint16_t> m_planeWords;
};
