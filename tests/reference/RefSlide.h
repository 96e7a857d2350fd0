// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

#include "Random.h"
#include "RuleSet.h"
#include "Slide.h"

// The plain slide: an ordered set of live keys and an ordered map of neighbour counts,
// step by step as the slide's behaviour is defined. The oracle of the engine's tests and
// the baseline of its benchmarks.
class CRefSlide
{
public:
    CRefSlide(int x, int y, int z);
    virtual ~CRefSlide();

    CRefSlide(const CRefSlide&) = delete;
    CRefSlide& operator=(const CRefSlide&) = delete;

    void SetDimensions(int x, int y, int z);
    void GetDimensions(int& x, int& y, int& z) const;

    void AddCell(int x, int y, int z, bool forced);
    void RemoveCell(int x, int y, int z);
    bool IsAlive(int x, int y, int z) const;

    void EraseAll();
    void Seed(unsigned seed) { m_random.Seed(seed); }
    void RandomCluster(bool centred);
    void FillBlock();

    // The render cursor walks the live cells in ascending key order.
    void ResetCursor();
    bool NextCell(int& x, int& y, int& z);
    // Batch form of NextCell: copies up to `capacity` keys from the cursor on into `keys`,
    // advances the cursor past them and returns how many were copied (0 at the end).
    std::size_t NextCells(CellKey* keys, std::size_t capacity);

    std::uint32_t GetCellCount() const;

    void Preset2D(int n);
    void Preset3D(int n);
    void Step();

    // Wrapped: every coordinate taken modulo the box's size as cells are counted.
    void SetWrap(bool wrapped) { m_wrapped = wrapped; }
    bool IsWrapped() const { return m_wrapped; }

    // Rule set: any nonzero entry counts as set.
    std::uint8_t m_mask[RULE_MASK_SIZE];   // entry 9(dx+1) + 3(dy+1) + (dz+1)
    std::uint8_t m_birth[RULE_TABLE_SIZE]; // by neighbour count
    std::uint8_t m_death[RULE_TABLE_SIZE]; // by neighbour count

    std::int32_t m_respawnBelow; // respawn below this population; off when <= 0
    std::int32_t m_birthCap;     // refuse unforced adds above this population; off when <= 0

    std::uint32_t m_births;
    std::uint32_t m_deaths;
    std::uint32_t m_stable;

private:
    bool Inside(int x, int y, int z) const;
    void AddCount(int x, int y, int z, int delta);

    std::int32_t m_sizeX = 0, m_sizeY = 0, m_sizeZ = 0;
    bool m_wrapped = false;
    CRandom m_random;
    std::set<CellKey> m_cells;
    std::set<CellKey>::const_iterator m_cursor;
    std::map<CellKey, std::int32_t> m_counts;
};
