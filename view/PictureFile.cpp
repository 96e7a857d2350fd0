// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureFile.h"

#include "SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

bool writePicture(const QImage& picture, const QString& path, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
    const QString target = suffix.isEmpty() ? path + QStringLiteral(".png") : path;
    QSaveFile file(target);
    QString why;
    if (!file.open(QIODevice::WriteOnly))
    {
        why = file.errorString();
    }
    else
    {
        QImageWriter writer(&file, jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
        if (!writer.write(picture) && file.error() == QFileDevice::NoError)
        {
            why = writer.errorString();
            file.cancelWriting();
        }
        // The encoder knows only that a write failed; the file knows why.
        else
        {
            commitSaveFile(file, why);
        }
    }
    if (why.isEmpty())
        return true;
    if (error)
        *error = QCoreApplication::translate("SlideView", "Cannot save the picture to %1: %2")
                     .arg(QDir::toNativeSeparators(target), why);
    return false;
}
