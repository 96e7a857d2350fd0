// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's version record.
constexpr const char* PRODUCT_NAME = "Ostrel Application";
constexpr const char* INTERNAL_NAME = "Ostrel";
constexpr const char* ORGANISATION = "NORVEX";
constexpr const char* PRODUCT_VERSION = OSTREL_VERSION; // the project's version, set by the build
