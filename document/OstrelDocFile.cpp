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
    // A refused file, or a box that does not fit in memory, leaves the slide, its rules and
    // the document's file name as they were.
    CPatternError error;
    if (!OpenPatternFile(LocalPath(path), m_slide, error))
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
    if (!CanWritePattern(m_slide, format, why))
    {
        AfxMessageBox(Tr("Cannot save %1: %2.").arg(file, QString::fromStdString(why)));
        return false;
    }
    // Written straight from the slide into a new file beside the old one, which stays whole
    // until the new one is complete.
    try
    {
        if (SavePatternFile(m_slide, LocalPath(path), format, why))
            return true;
    }
    catch (const std::bad_alloc&)
    {
        why = "there is not enough memory to write this slide";
    }
    AfxMessageBox(Tr("Cannot save %1: %2. The file on disk was not changed.")
                      .arg(file, QString::fromStdString(why)));
    return false;
}
