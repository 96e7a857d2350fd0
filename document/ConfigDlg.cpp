// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigDlg.h"

#include "CommandIds.h"
#include "DataExchange.h"
#include "StandardIds.h"

#include <QColor>
#include <QColorDialog>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace
{
SDlgItem Label(const char* text, int x, int y, int cx, int cy)
{
    return {SDlgItem::NoId,
            EDlgItemKind::StaticLeft,
            QString::fromLatin1(text),
            x,
            y,
            cx,
            cy,
            false,
            true};
}

constexpr int EDIT_UNITS = 40;

SDlgItem Edit(int id, int x, int y, int cx = EDIT_UNITS)
{
    return {id, EDlgItemKind::Edit, {}, x, y, cx, 14, true, false};
}

// The width in dialog units of a box that shows `longest` whole in the dialog font, as the
// line edit lays out its text: inside its frame, a margin on each side and the cursor.
int BoxUnitsFor(const QString& longest)
{
    const QFont font = DialogFont();
    const CDialogUnits units(font);
    QLineEdit probe;
    probe.setFont(font);
    constexpr int TEXT_MARGIN = 2; // the line edit's own margin on each side of the text
    const int text = probe.fontMetrics().horizontalAdvance(longest) + 2 * TEXT_MARGIN + 1;
    QStyleOptionFrame option;
    option.initFrom(&probe);
    option.lineWidth = probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &probe);
    const int pixels = probe.style()
                           ->sizeFromContents(QStyle::CT_LineEdit, &option,
                                              QSize(text, probe.fontMetrics().height()), &probe)
                           .width();
    // Rounded up, so that the box is never narrower than the text.
    return std::max(EDIT_UNITS, (4 * pixels + units.BaseX() - 1) / units.BaseX() + 1);
}

SDlgItem Radio(int id, const char* text, int x, int y, int cx, bool groupStart)
{
    return {id,        EDlgItemKind::AutoRadio, QString::fromLatin1(text), x, y, cx, 10, false,
            groupStart};
}

SDlgItem GroupBox(const char* text, int x, int y, int cx, int cy)
{
    return {SDlgItem::NoId, EDlgItemKind::GroupBox, QString::fromLatin1(text), x, y, cx, cy, false,
            false};
}

SDlgItem Button(int id, EDlgItemKind kind, const char* text, int x, int y, int cx, int cy)
{
    return {id, kind, QString::fromLatin1(text), x, y, cx, cy, true, false};
}

// The radio group runs from "Circles" to the "Colors:" label, so IDC_COLOR1 lies inside it;
// the exchange passes over it. The colour and limit boxes take ten digits: where the font
// needs more than the classic width for them, the boxes, what stands right of them and the
// dialog grow by as much.
SDlgTemplate ConfigTemplate()
{
    using K = EDlgItemKind;
    const int wide = BoxUnitsFor(QStringLiteral("4294967295"));
    const int grow = wide - EDIT_UNITS; // right of the first box
    const int grow2 = 2 * grow;         // right of the second box
    SDlgTemplate tmpl;
    tmpl.caption = QStringLiteral("Ostrel Configuration");
    tmpl.cx = 215 + grow2;
    tmpl.cy = 199;
    tmpl.items = {
        Button(IDOK, K::DefPushButton, "OK", 159 + grow2, 7, 50, 14),
        Button(IDCANCEL, K::PushButton, "Cancel", 159 + grow2, 24, 50, 14),
        Edit(IDC_X, 50, 20),
        Edit(IDC_Y, 50, 37),
        Edit(IDC_Z, 50, 53),
        Label("X:", 39, 24, 8, 8),
        Label("Y:", 39, 39, 8, 8),
        Label("Z:", 39, 55, 8, 8),
        Label("(1 to 1000)", 94, 22, 35, 8),
        Label("(1 to 1000)", 94, 39, 35, 8),
        Label("(1 to 1000)", 94, 55, 35, 8),
        GroupBox("Slide Dimensions", 6, 4, 145, 73),
        GroupBox("Simulation", 6, 83, 203 + grow2, 113),
        Edit(IDC_SPEED, 50, 97),
        Label("(1 to 5000 ms)", 95, 99, 46, 8),
        Label("Speed:", 23, 99, 24, 8),
        Label("Draw:", 25, 120, 20, 8),
        Radio(IDC_CIRCLES, "Circles", 50, 120, 37, true),
        Radio(IDC_CIRCLES_NO_OUTLINE, "Circles (no outline)", 94, 120, 73, false),
        Radio(IDC_SQUARES, "Squares", 50, 134, 42, false),
        Radio(IDC_SQUARES_NO_OUTLINE, "Squares (no outline)", 94, 134, 79, false),
        Edit(IDC_COLOR1, 50, 150, wide),
        Label("Colors:", 23, 153, 22, 8),
        Label("to", 111 + grow, 153, 8, 8),
        Edit(IDC_COLOR2, 125 + grow, 150, wide),
        Button(IDC_PICK_COLOR1, K::PushButton, "...", 92 + grow, 150, 14, 14),
        Button(IDC_PICK_COLOR2, K::PushButton, "...", 168 + grow2, 151, 14, 14),
        Label("Limits:", 25, 178, 20, 8),
        Edit(IDC_LIMIT1, 50, 175, wide),
        Edit(IDC_LIMIT2, 125 + grow, 175, wide),
        Label("to", 111 + grow, 177, 8, 8),
    };
    return tmpl;
}

QColor ColorFromValue(std::uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::uint32_t ValueFromColor(const QColor& color)
{
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 |
           std::uint32_t(color.blue()) << 16;
}
} // namespace

CConfigDlg::CConfigDlg(QWidget* pParent) : CDialog(ConfigTemplate(), pParent)
{
    OnClicked(IDC_PICK_COLOR1, [this] { OnPickColor1(); });
    OnClicked(IDC_PICK_COLOR2, [this] { OnPickColor2(); });
}

void CConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SPEED, m_nSpeed);
    DDV_MinMaxInt(pDX, m_nSpeed, 1, 5000);
    DDX_Text(pDX, IDC_X, m_nX);
    DDV_MinMaxInt(pDX, m_nX, 1, 1000);
    DDX_Text(pDX, IDC_Y, m_nY);
    DDV_MinMaxInt(pDX, m_nY, 1, 1000);
    DDX_Text(pDX, IDC_Z, m_nZ);
    DDV_MinMaxInt(pDX, m_nZ, 1, 1000);
    DDX_Radio(pDX, IDC_CIRCLES, m_nCellType);
    DDX_Text(pDX, IDC_COLOR1, m_nColor1);
    DDX_Text(pDX, IDC_COLOR2, m_nColor2);
    DDX_Text(pDX, IDC_LIMIT1, m_nLimit1);
    DDX_Text(pDX, IDC_LIMIT2, m_nLimit2);
}

void CConfigDlg::OnPickColor1()
{
    PickColor(m_nColor1);
}

void CConfigDlg::OnPickColor2()
{
    PickColor(m_nColor2);
}

void CConfigDlg::PickColor(std::uint32_t& color)
{
    // Qt's own chooser behaves alike on every desktop and always shows the custom colours.
    QColorDialog chooser(this);
    chooser.setOptions(QColorDialog::DontUseNativeDialog);
    chooser.setCurrentColor(ColorFromValue(color));
    if (chooser.exec() != QDialog::Accepted)
        return;
    color = ValueFromColor(chooser.selectedColor());
    UpdateData(false);
}
