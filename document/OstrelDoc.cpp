// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelDoc.h"

#include "CommandIds.h"
#include "SlideView.h"
#include "StandardIds.h"
#include "View.h"

#include <QString>

#include <ctime>

COstrelDoc::COstrelDoc() : m_slide(100, 100, 100)
{
    m_slide.Seed(static_cast<unsigned>(std::time(nullptr)));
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

CSlideView* COstrelDoc::GetSlideView() const
{
    return dynamic_cast<CSlideView*>(GetFirstView());
}

void COstrelDoc::OnSlideRandom()
{
    m_slide.RandomCluster(false);
    UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
}

void COstrelDoc::OnSlideFill()
{
    m_slide.FillBlock();
    UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
}

void COstrelDoc::OnSlideErase()
{
    m_slide.EraseAll();
    UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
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
    UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
}
