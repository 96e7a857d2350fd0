// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelDoc.h"

#include "CommandIds.h"
#include "MessageBox.h"
#include "PatternFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <new>
#include <string>

namespace
{
QString Tr(const char* text)
{
    return QCoreApplication::translate("COstrelDoc", text);
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
} // namespace

QStringList COstrelDoc::GetFileFilters() const
{
    return {Tr("3D Life patterns (*.rle3)"), Tr("2D Life patterns (*.rle)"), Tr("All files (*)")};
}

bool COstrelDoc::OnOpenDocument(const QString& path)
{
    // The whole file is read and checked before the slide changes, so a refused file leaves
    // the slide, its rules and the document's file name as they were.
    CPattern pattern;
    CPatternError error;
    if (!ReadPatternFile(LocalPath(path), pattern, error))
    {
        const QString file = QDir::toNativeSeparators(path);
        const QString why = QString::fromStdString(error.message);
        AfxMessageBox(error.line > 0 ? Tr("Cannot open %1:\nline %2, column %3: %4.")
                                           .arg(file)
                                           .arg(error.line)
                                           .arg(error.column)
                                           .arg(why)
                                     : Tr("Cannot open %1: %2.").arg(file, why));
        return false;
    }
    try
    {
        ApplyPattern(pattern, m_slide);
    }
    catch (const std::bad_alloc&)
    {
        AfxMessageBox(Tr("Cannot open %1: there is not enough memory for a box of %2 × %3 × %4.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(pattern.x)
                          .arg(pattern.y)
                          .arg(pattern.z));
        return false;
    }
    UpdateRulesPanel();
    UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
    return true;
}

bool COstrelDoc::OnSaveDocument(const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    // Any other name gets the 3D format, which holds every slide.
    CPatternFormat format = CPatternFormat::Rle3;
    PatternFormatFromPath(LocalPath(path), format);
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
        AfxMessageBox(Tr("Cannot save %1: %2.").arg(file, QString::fromStdString(why)));
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !out.commit())
    {
        AfxMessageBox(Tr("Cannot save %1: %2. The file on disk was not changed.")
                          .arg(file, out.errorString()));
        return false;
    }
    return true;
}
