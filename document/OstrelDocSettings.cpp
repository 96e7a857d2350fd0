// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelDoc.h"

#include "MessageBox.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QString>

#include <utility>
#include <vector>

namespace
{
// Copies nine integers between the document, its slide and one section of the application's
// profile. Loading lets a missing key fall back to a default and gives the slide its size last;
// saving gathers the same keys and writes them in a single call. Without an application object,
// loading yields the defaults and saving does nothing.
const QString SECTION = QStringLiteral("Settings");

int ReadInt(const QString& key, int def)
{
    const CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(SECTION, key, def) : def;
}
} // namespace

void COstrelDoc::LoadSettings()
{
    CellType = ReadInt(QStringLiteral("CellType"), CellType);
    // The cast through int keeps the bits, so a colour with its top bit set is stored as a
    // negative number: 0xFFFFFFFF as -1.
    Color1 =
        static_cast<std::uint32_t>(ReadInt(QStringLiteral("Color1"), static_cast<int>(Color1)));
    Color2 =
        static_cast<std::uint32_t>(ReadInt(QStringLiteral("Color2"), static_cast<int>(Color2)));
    Speed = ReadInt(QStringLiteral("Speed"), Speed);
    // The size falls back to 100 per axis, not to the slide's present size.
    const int x = ReadInt(QStringLiteral("X"), 100);
    const int y = ReadInt(QStringLiteral("Y"), 100);
    const int z = ReadInt(QStringLiteral("Z"), 100);
    m_slide.m_respawnBelow = ReadInt(QStringLiteral("Limit1"), m_slide.m_respawnBelow);
    m_slide.m_birthCap = ReadInt(QStringLiteral("Limit2"), m_slide.m_birthCap);
    m_slide.SetDimensions(x, y, z);
}

void COstrelDoc::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    int x = 0, y = 0, z = 0;
    m_slide.GetDimensions(x, y, z);
    const std::vector<std::pair<QString, int>> values = {
        {QStringLiteral("CellType"), CellType},
        {QStringLiteral("Color1"), static_cast<int>(Color1)},
        {QStringLiteral("Color2"), static_cast<int>(Color2)},
        {QStringLiteral("Speed"), Speed},
        {QStringLiteral("X"), x},
        {QStringLiteral("Y"), y},
        {QStringLiteral("Z"), z},
        {QStringLiteral("Limit1"), m_slide.m_respawnBelow},
        {QStringLiteral("Limit2"), m_slide.m_birthCap},
    };
    // All nine in one commit, so that the file never holds some new and some old.
    QString error;
    // A failed write undoes nothing in the document or the slide.
    if (!app->WriteProfileInts(SECTION, values, &error))
        AfxMessageBox(error + QLatin1Char('\n') +
                      QCoreApplication::translate(
                          "COstrelDoc", "The new settings stay in use until the program ends."));
}
