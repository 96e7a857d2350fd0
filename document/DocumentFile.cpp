// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Document.h"

#include "PatternFile.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <new>
#include <string>

namespace
{
std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
} // namespace

QStringList Document::fileFilters()
{
    return {tr("3D Life patterns (*.rle3)"), tr("2D Life patterns (*.rle)"), tr("All files (*)")};
}

bool Document::open(const QString& path, QString* error)
{
    const QString file = QDir::toNativeSeparators(path);
    // The whole file is read and checked before the slide changes, so a refused file leaves
    // the slide, its rules and the document's file as they were.
    CPattern pattern;
    CPatternError readError;
    if (!ReadPatternFile(localPath(path), pattern, readError))
    {
        const QString why = QString::fromStdString(readError.message);
        *error = readError.line > 0 ? tr("Cannot open %1:\nline %2, column %3: %4.")
                                          .arg(file)
                                          .arg(readError.line)
                                          .arg(readError.column)
                                          .arg(why)
                                    : tr("Cannot open %1: %2.").arg(file, why);
        return false;
    }
    try
    {
        ApplyPattern(pattern, m_slide);
    }
    catch (const std::bad_alloc&)
    {
        *error = tr("Cannot open %1: there is not enough memory for a box of %2 × %3 × %4.")
                     .arg(file)
                     .arg(pattern.x)
                     .arg(pattern.y)
                     .arg(pattern.z);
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
    const QString file = QDir::toNativeSeparators(path);
    // Any other name gets the 3D format, which holds every slide.
    CPatternFormat format = CPatternFormat::Rle3;
    PatternFormatFromPath(localPath(path), format);
    std::string why;
    if (m_slide.GetCellCount() > MAX_PATTERN_CELLS)
        why = "more than " + std::to_string(MAX_PATTERN_CELLS) + " live cells";
    std::string text;
    if (why.empty())
    {
        try
        {
            const CPattern pattern = PatternFromSlide(m_slide);
            if (CanWritePattern(pattern, format, why))
                text = WritePattern(pattern, format);
        }
        catch (const std::bad_alloc&)
        {
            why = "there is not enough memory to write this slide";
        }
    }
    if (!why.empty())
    {
        *error = tr("Cannot save %1: %2.").arg(file, QString::fromStdString(why));
        return false;
    }
    QSaveFile out(path);
    QString reason;
    if (!out.open(QIODevice::WriteOnly))
        reason = out.errorString();
    else
        out.write(text.data(), static_cast<qint64>(text.size()));
    if (!reason.isEmpty() || !commitSaveFile(out, reason))
    {
        *error = tr("Cannot save %1: %2. The file on disk was not changed.").arg(file, reason);
        return false;
    }
    setFile(path);
    return true;
}
