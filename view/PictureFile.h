// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>

// Writes the picture: JPEG for a .jpg or .jpeg name, PNG otherwise (a name without extension
// gains .png). The file is replaced only once the whole picture is written; false, with the
// old file whole and the reason in `error`, when it cannot be.
bool writePicture(const QImage& picture, const QString& path, QString* error);
