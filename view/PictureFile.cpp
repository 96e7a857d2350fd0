// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureFile.h"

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
        const bool encoded = writer.write(picture);
        if (!encoded && file.error() == QFileDevice::NoError)
        {
            file.cancelWriting();
            why = writer.errorString();
        }
        // The encoder knows only that a write failed; the file says why once it is committed,
        // which after a failed write keeps the old file and drops the new one.
        else if (!file.commit())
        {
            why = file.errorString();
        }
    }
    if (why.isEmpty())
        return true;
    if (error)
        *error = QCoreApplication::translate("SlideView", "Cannot save the picture to %1: %2")
                     .arg(QDir::toNativeSeparators(target), why);
    return false;
}
