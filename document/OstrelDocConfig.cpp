// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigDlg.h"
#include "OstrelDoc.h"
#include "SlideView.h"

#include <cstdint>

namespace
{
// The dialog edits the limits as unsigned numbers; the slide keeps them signed, so a limit of
// 2^31 or more becomes negative there, which switches it off.
std::uint32_t ToDialogLimit(std::int32_t limit)
{
    return static_cast<std::uint32_t>(limit);
}

std::int32_t ToSlideLimit(std::uint32_t limit)
{
    return static_cast<std::int32_t>(limit);
}
} // namespace

void COstrelDoc::OnConfig()
{
    if (CSlideView* view = GetSlideView())
    {
        view->OnSimStop();
        view->SetZoom(CONFIG_ZOOM);
    }

    CConfigDlg dlg;
    m_slide.GetDimensions(dlg.m_nX, dlg.m_nY, dlg.m_nZ);
    dlg.m_nSpeed = Speed;
    dlg.m_nCellType = CellType;
    dlg.m_nColor1 = Color1;
    dlg.m_nColor2 = Color2;
    dlg.m_nLimit1 = ToDialogLimit(m_slide.m_respawnBelow);
    dlg.m_nLimit2 = ToDialogLimit(m_slide.m_birthCap);

    if (dlg.DoModal() == CDialog::ResultOk)
    {
        m_slide.SetDimensions(dlg.m_nX, dlg.m_nY, dlg.m_nZ);
        Color1 = dlg.m_nColor1;
        Speed = dlg.m_nSpeed;
        CellType = dlg.m_nCellType;
        m_slide.m_birthCap = ToSlideLimit(dlg.m_nLimit2);
        Color2 = dlg.m_nColor2;
        m_slide.m_respawnBelow = ToSlideLimit(dlg.m_nLimit1);
        SaveSettings();
    }
    // Also after Cancel: the view renders at its new zoom. Its timer stays stopped until Start.
    UpdateAllViews(nullptr, 0, nullptr);
}
