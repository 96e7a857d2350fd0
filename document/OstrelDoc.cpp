#include "OstrelDoc.h"

#include "CommandIds.h"
#include "SlideView.h"
#include "StandardIds.h"
#include "View.h"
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

COstrelDoc::COstrelDoc() : m_slide(100, 100, 100)
{
    AddCommandTable({
        Command(ID_SLIDE_RANDOM, [this] { OnSlideRandom(); }),
        Command(ID_SLIDE_FILL, [this] { OnSlideFill(); }),
        Command(ID_SLIDE_ERASE, [this] { OnSlideErase(); }),
        Command(ID_SLIDE_2D, [this] { OnSlide2D(); }),
        Command(ID_SLIDE_3D, [this] { OnSlide3D(); }),
        Command(ID_CONFIG, [this] { OnConfig(); }),
        Command(IDC_COMMIT, [this] { OnCommit(); }),
    });
}

bool COstrelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    SetTitle(QStringLiteral("The Game of Life in 3D"));
    Speed = DEFAULT_SPEED;
    CellType = CELLTYPE_CIRCLES;
    Color1 = DEFAULT_COLOR1;
    Color2 = DEFAULT_COLOR2;
    m_slide.Preset3D(PRESET_SIZE);
    LoadSettings();
    // Clears the cells of the previous document and the edge markers of the size changes.
    m_slide.EraseAll();
    m_slide.RandomCluster(true);
    UpdateRulesPanel();
    return true;
}

void COstrelDoc::Serialize(CArchive& ar)
{
    Q_UNUSED(ar);
}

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

CSlideView* COstrelDoc::GetSlideView() const
{
    return dynamic_cast<CSlideView*>(GetFirstView());
}

void COstrelDoc::OnSlideRandom()
{
    m_slide.RandomCluster(false);
    UpdateAllViews(nullptr, 0, nullptr);
}

void COstrelDoc::OnSlideFill()
{
    m_slide.FillBlock();
    UpdateAllViews(nullptr, 0, nullptr);
}

void COstrelDoc::OnSlideErase()
{
    m_slide.EraseAll();
    UpdateAllViews(nullptr, 0, nullptr);
}

void COstrelDoc::OnSlide2D()
{
    ApplyPreset(false);
}

void COstrelDoc::OnSlide3D()
{
    ApplyPreset(true);
}

void COstrelDoc::ApplyPreset(bool threeD)
{
    if (CSlideView* view = GetSlideView())
        view->SetZoom(PRESET_ZOOM);
    if (threeD)
        m_slide.Preset3D(PRESET_SIZE);
    else
        m_slide.Preset2D(PRESET_SIZE);
    UpdateRulesPanel();
    UpdateAllViews(nullptr, 0, nullptr);
}
