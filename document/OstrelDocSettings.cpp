#include "OstrelDoc.h"

#include "WinApp.h"

#include <QString>

namespace
{
const QString SECTION = QStringLiteral("Settings");

int ReadInt(const QString& key, int def)
{
    const CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(SECTION, key, def) : def;
}

void WriteInt(const QString& key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(SECTION, key, value);
}
} // namespace

void COstrelDoc::LoadSettings()
{
    CellType = ReadInt(QStringLiteral("CellType"), CellType);
    Color1 =
        static_cast<std::uint32_t>(ReadInt(QStringLiteral("Color1"), static_cast<int>(Color1)));
    Color2 =
        static_cast<std::uint32_t>(ReadInt(QStringLiteral("Color2"), static_cast<int>(Color2)));
    Speed = ReadInt(QStringLiteral("Speed"), Speed);
    const int x = ReadInt(QStringLiteral("X"), 100);
    const int y = ReadInt(QStringLiteral("Y"), 100);
    const int z = ReadInt(QStringLiteral("Z"), 100);
    m_slide.m_limit1 = ReadInt(QStringLiteral("Limit1"), m_slide.m_limit1);
    m_slide.m_limit2 = ReadInt(QStringLiteral("Limit2"), m_slide.m_limit2);
    m_slide.SetDimensions(x, y, z);
}

void COstrelDoc::SaveSettings()
{
    int x = 0, y = 0, z = 0;
    m_slide.GetDimensions(x, y, z);
    WriteInt(QStringLiteral("CellType"), CellType);
    WriteInt(QStringLiteral("Color1"), static_cast<int>(Color1));
    WriteInt(QStringLiteral("Color2"), static_cast<int>(Color2));
    WriteInt(QStringLiteral("Speed"), Speed);
    WriteInt(QStringLiteral("X"), x);
    WriteInt(QStringLiteral("Y"), y);
    WriteInt(QStringLiteral("Z"), z);
    WriteInt(QStringLiteral("Limit1"), m_slide.m_limit1);
    WriteInt(QStringLiteral("Limit2"), m_slide.m_limit2);
}
