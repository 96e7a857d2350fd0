// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

bool commitSaveFile(QSaveFile& file, QString& why)
{
    if (!file.flush() || file.error() != QFileDevice::NoError)
    {
        // The file's own text says only "Unknown error" until it is committed.
        const int code = errno;
        why = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    why = file.errorString();
    return false;
}
