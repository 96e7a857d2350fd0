// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Document.h"

#include "PatternFile.h"

#include <QDir>
#include <QFile>

#include <new>
#include <string>

QStringList Document::fileFilters()
{
    return {tr("3D Life patterns (*.rle3)"), tr("2D Life patterns (*.rle)"), tr("All files (*)")};
}

bool Document::open(const QString& path, QString* error)
{
    return openLocal(QFile::encodeName(path), error);
}

bool Document::openLocal(const QByteArray& path, QString* error)
{
    // A refused file, or a box that does not fit in memory, leaves the slide, its rules and
    // the document's file as they were.
    CPatternError readError;
    if (!OpenPatternFile(path.toStdString(), m_slide, readError))
    {
        const QString file = QDir::toNativeSeparators(QFile::decodeName(path));
        const QString why = QString::fromStdString(readError.message);
        *error = readError.line > 0 ? tr("Cannot open %1:\nline %2, column %3: %4.")
                                          .arg(file)
                                          .arg(readError.line)
                                          .arg(readError.column)
                                          .arg(why)
                                    : tr("Cannot open %1: %2.").arg(file, why);
        return false;
    }
    settleCounters();
    setFile(path);
    emit rulesChanged(GetRules(m_slide));
    emit reseeded();
    return true;
}

bool Document::save(const QString& path, QString* error)
{
    return saveLocal(QFile::encodeName(path), error);
}

bool Document::saveLocal(const QByteArray& path, QString* error)
{
    const QString file = QDir::toNativeSeparators(QFile::decodeName(path));
    // Any other name gets the 3D format, which holds every slide.
    CPatternFormat format = CPatternFormat::Rle3;
    PatternFormatFromPath(path.toStdString(), format);
    std::string why;
    if (!CanWritePattern(m_slide, format, why))
    {
        *error = tr("Cannot save %1: %2.").arg(file, QString::fromStdString(why));
        return false;
    }
    // Written straight from the slide into a new file beside the old one, which stays whole
    // until the new one is complete.
    try
    {
        if (SavePatternFile(m_slide, path.toStdString(), format, why))
        {
            setFile(path);
            return true;
        }
    }
    catch (const std::bad_alloc&)
    {
        why = "there is not enough memory to write this slide";
    }
    *error = tr("Cannot save %1: %2. The file on disk was not changed.")
                 .arg(file, QString::fromStdString(why));
    return false;
}
