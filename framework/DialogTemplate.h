// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

// A dialog laid out in dialog units, the font-relative units of desktop dialog resources:
// one horizontal unit is a quarter of the dialog font's average character width, one
// vertical unit an eighth of its character height. The layout therefore follows the font.

enum class EDlgItemKind
{
    PushButton,
    DefPushButton,
    Edit,         // bordered, scrolls its text horizontally, takes any characters
    StaticLeft,   // left-aligned text, may hold several lines
    StaticCenter, // centred text
    GroupBox,
    BlackFrame,
    AutoRadio,
    AutoCheck,
    Icon, // the application's window icon at 32 x 32 pixels
};

struct SDlgItem
{
    static constexpr int NoId = -1;

    int id = NoId;
    EDlgItemKind kind = EDlgItemKind::StaticLeft;
    QString text;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    bool tabStop = false;
    bool groupStart = false;
    bool flat = false; // check boxes only
};

struct SDlgTemplate
{
    QString caption;
    int cx = 0, cy = 0; // dialog units
    std::vector<SDlgItem> items;
};

// The font every template is laid out in: the application's sans-serif font at 8 points.
// The classic dialog font, "MS Sans Serif" 8 pt, is not found on Linux.
QFont DialogFont();

// Converts dialog units to pixels with the metrics of `font`, rounding as the desktop does.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
    QSize ToPixels(int cx, int cy) const;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX; // average character width in pixels
    int m_baseY; // character height in pixels
};

// Creates the template's controls as children of `parent`, in template order, at absolute
// positions, and sets `parent`'s font to DialogFont(). Only tab stops take the focus from
// the Tab key; the tab chain follows template order. Each control carries its id, so that
// FindDlgItem finds it. Returns the controls in template order.
std::vector<QWidget*> CreateDlgItems(QWidget* parent, const SDlgTemplate& tmpl);

// The control of `parent` with id `id`, or null.
QWidget* FindDlgItem(const QWidget* parent, int id);

// The controls of the group that contains the control `firstId`, from that control up to,
// not including, the next control that starts a group, in template order. Empty when
// `firstId` is not found.
std::vector<QWidget*> DlgGroupFrom(const QWidget* parent, int firstId);
