// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "RuleSet.h"

// The inputs a slice takes, bit 3 * (source plane - z + 1) + (source x - x + 1), for the
// source rows y - 1, y and y + 1.
struct CDenseShape
{
    unsigned slices[3];
};
// Masks the kernel has a loop of its own for, the cell itself counted where that matches:
// Moore (all 26 neighbours), faces and edges (the 3D preset), faces, the hexahedral mask and
// the plane of 2D Life.
constexpr CDenseShape kDenseShapes[] = {
    {{0x1FF, 0x1FF, 0x1FF}}, {{0xBA, 0x1FF, 0xBA}}, {{0x10, 0xBA, 0x10}},
    {{0xB0, 0xFE, 0x1A}},    {{0x38, 0x38, 0x38}},
};
constexpr int kDenseShapeCount = sizeof kDenseShapes / sizeof kDenseShapes[0];

// A rule set in the form the dense kernel evaluates, 64 cells to a word, built once for each
// change of the rules.
//
// The neighbour count is taken from the source rows y - 1, y and y + 1 of the row stepped:
// for each source row, the mask's slice for that row (its entries over dz and dx) sums the
// row's three planes and three x-shifts into a plane sum of 0..9, and the three plane sums
// add up to T, 0..27. The slices say which of the nine inputs each sum takes.
//
// The rule is then a function of the cell and the five bits of T. T's top three bits pick a
// group of four counts; for each group that can give a live cell, a function of the cell and
// T's two low bits, kept as constants for a tree of three-operation multiplexers.
struct CDenseRule
{
    // Shapes past those of kDenseShapes: any mask, its slices taken by masking.
    static constexpr int kSymmetric = kDenseShapeCount; // rows y - 1 and y + 1 alike
    static constexpr int kGeneral = kDenseShapeCount + 1;

    // Entry 3 * (source plane - z + 1) + (source x - x + 1) of slice (source row - y + 1): all
    // ones when the slice takes that input.
    struct CSlice
    {
        std::uint64_t take[9];
    };
    // The group of counts T = 4g .. 4g + 3. `high` decodes g: T's bits 2, 3 and 4 xor-ed with
    // these are all ones exactly in the group. leaf[a][b] gives the result for cell a and T's
    // bit 1 b: leaf[a][b][0] when T's bit 0 is clear, leaf[a][b][0] ^ leaf[a][b][1] when set.
    struct CGroup
    {
        std::uint64_t high[3];
        std::uint64_t leaf[2][2][2];
    };

    int shape = kGeneral; // an index of kDenseShapes, or kSymmetric or kGeneral
    CSlice slices[3] = {};
    CGroup groups[7] = {};
    int groupCount = 0;

    // Builds the rule from the slide's mask and tables (any nonzero entry counts as set).
    void Build(const std::uint8_t* mask, const std::uint8_t* birth, const std::uint8_t* death);
};
