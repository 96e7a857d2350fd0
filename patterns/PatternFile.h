// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleNotation.h"
#include "Slide.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A pattern as the files hold it: the box, the rule set and the live cells.
struct CPattern
{
    int x = 0, y = 0, z = 0; // box size
    CRules rules;
    std::vector<CellKey> cells; // ascending, each inside the box

    bool operator==(const CPattern&) const = default;
};

// The largest pattern file read, and the most live cells a pattern holds (1 GB of keys).
constexpr unsigned long long MAX_PATTERN_FILE_BYTES = 512ull << 20;
constexpr std::size_t MAX_PATTERN_CELLS = std::size_t(1) << 28;

// The two pattern formats: 3D Life's .rle3 and the 2D pattern collections' .rle.
enum class CPatternFormat
{
    Rle3,
    Rle,
};

// Why a file was refused: 1-based line and column (0 when the fault is the file as a whole)
// and what was wrong.
struct CPatternError
{
    int line = 0;
    int column = 0;
    std::string message;
};

// The format a file name's extension names; false for any other extension.
bool PatternFormatFromPath(std::string_view path, CPatternFormat& format);

// Reads a whole pattern text. On failure returns false, fills `error` and leaves `pattern`
// untouched.
bool ReadPattern(std::string_view text, CPatternFormat format, CPattern& pattern,
                 CPatternError& error);
// Reads a file in the format its extension names; refuses directories, unreadable and
// oversized files with a message.
bool ReadPatternFile(const std::string& path, CPattern& pattern, CPatternError& error);

// The text of a pattern in the given format. Rle needs a one-cell-deep box and a Life-like
// rule set; CanWrite says whether a pattern can be written in a format, and why not.
bool CanWritePattern(const CPattern& pattern, CPatternFormat format, std::string& why);
std::string WritePattern(const CPattern& pattern, CPatternFormat format);

// The slide's size, rule set and live cells.
CPattern PatternFromSlide(const CSlide& slide);
// Makes the slide hold exactly the pattern: its size, rules and cells, nothing else (no edge
// markers). Limits, thread count and other settings of the slide are kept. When the box
// cannot be allocated, throws std::bad_alloc with the slide as it was.
void ApplyPattern(const CPattern& pattern, CSlide& slide);
