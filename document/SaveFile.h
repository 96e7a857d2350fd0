// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QSaveFile;

// Puts what was written to the file in the place of the old one; false, with the old file
// whole and the system's reason in `why`, when any of it could not be written. A plain
// commit does not look at a failed write of its buffer and would put a truncated file in the
// old one's place.
bool commitSaveFile(QSaveFile& file, QString& why);
