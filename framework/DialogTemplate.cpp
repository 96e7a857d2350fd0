// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialogTemplate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <map>

namespace
{
const char* const IdProperty = "dlgId";
const char* const IndexProperty = "dlgIndex";
const char* const GroupStartProperty = "dlgGroupStart";

constexpr int IconPixels = 32;
constexpr int LineUnits = 8; // one line of the dialog font, in vertical dialog units

// Rounds a * b / c to the nearest integer, halves away from zero, as the desktop's MulDiv.
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

QLabel* CreateLabel(QWidget* parent, const QString& text, Qt::Alignment horizontal)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Frames and group boxes only decorate: they lie below the controls they surround and let
// the mouse through to them, whatever their place in the template.
void MakeDecoration(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->lower();
}

QWidget* CreateItem(QWidget* parent, const SDlgItem& item)
{
    switch (item.kind)
    {
    case EDlgItemKind::PushButton:
    case EDlgItemKind::DefPushButton:
    {
        auto* button = new QPushButton(item.text, parent);
        button->setDefault(item.kind == EDlgItemKind::DefPushButton);
        return button;
    }
    case EDlgItemKind::Edit:
    {
        auto* edit = new QLineEdit(parent);
        edit->setText(item.text);
        return edit;
    }
    case EDlgItemKind::StaticLeft:
        return CreateLabel(parent, item.text, Qt::AlignLeft);
    case EDlgItemKind::StaticCenter:
        return CreateLabel(parent, item.text, Qt::AlignHCenter);
    case EDlgItemKind::GroupBox:
    {
        auto* box = new QGroupBox(item.text, parent);
        MakeDecoration(box);
        return box;
    }
    case EDlgItemKind::BlackFrame:
    {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        MakeDecoration(frame);
        return frame;
    }
    case EDlgItemKind::AutoRadio:
        return new QRadioButton(item.text, parent);
    case EDlgItemKind::AutoCheck:
    {
        auto* box = new QCheckBox(item.text, parent);
        // Qt has no flat check box; the mark lets a style sheet give these their own look.
        box->setProperty("flat", item.flat);
        return box;
    }
    case EDlgItemKind::Icon:
    {
        auto* label = new QLabel(parent);
        label->setPixmap(QApplication::windowIcon().pixmap(IconPixels, IconPixels));
        return label;
    }
    }
    return nullptr;
}

// The style's check mark may be larger than the template's box: grow the box about its
// centre line and to the right so that neither the mark nor the text is clipped.
QRect FitIndicator(QRect rect, const QSize& hint)
{
    const int extra = hint.height() - rect.height();
    if (extra > 0)
        rect.adjust(0, -extra / 2, 0, extra - extra / 2);
    if (rect.width() < hint.width())
        rect.setWidth(hint.width());
    return rect;
}

// A one-line label keeps to one line: where our font runs wider than the template was
// drawn for, the label grows sideways (about its centre when centred) instead of wrapping.
QRect FitOneLine(QLabel* label, QRect rect)
{
    label->setWordWrap(false);
    const int extra = label->sizeHint().width() - rect.width();
    if (extra <= 0)
        return rect;
    if (label->alignment() & Qt::AlignHCenter)
        rect.adjust(-extra / 2, 0, extra - extra / 2, 0);
    else
        rect.setWidth(rect.width() + extra);
    return rect;
}

bool TakesInput(EDlgItemKind kind)
{
    switch (kind)
    {
    case EDlgItemKind::PushButton:
    case EDlgItemKind::DefPushButton:
    case EDlgItemKind::Edit:
    case EDlgItemKind::AutoRadio:
    case EDlgItemKind::AutoCheck:
        return true;
    default:
        return false;
    }
}

std::vector<QWidget*> ItemsInOrder(const QWidget* parent)
{
    std::vector<QWidget*> items;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (child->property(IndexProperty).isValid())
            items.push_back(child);
    }
    std::sort(items.begin(), items.end(),
              [](const QWidget* a, const QWidget* b)
              { return a->property(IndexProperty).toInt() < b->property(IndexProperty).toInt(); });
    return items;
}
} // namespace

QFont DialogFont()
{
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font)
{
    // The average width over both alphabets, rounded, as the desktop measures dialog fonts.
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int CDialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, m_baseX, 4);
}

int CDialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QRect CDialogUnits::ToPixels(int x, int y, int cx, int cy) const
{
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(cx), ToPixelsY(cy));
}

QSize CDialogUnits::ToPixels(int cx, int cy) const
{
    return QSize(ToPixelsX(cx), ToPixelsY(cy));
}

std::vector<QWidget*> CreateDlgItems(QWidget* parent, const SDlgTemplate& tmpl)
{
    parent->setFont(DialogFont());
    const CDialogUnits units(parent->font());

    std::vector<QWidget*> created;
    std::map<int, QButtonGroup*> radioGroups; // by the group's number in the template
    int group = 0;
    QWidget* lastTabStop = nullptr;

    for (const SDlgItem& item : tmpl.items)
    {
        if (item.groupStart)
            ++group;

        QWidget* widget = CreateItem(parent, item);
        widget->setProperty(IdProperty, item.id);
        widget->setProperty(IndexProperty, static_cast<int>(created.size()));
        widget->setProperty(GroupStartProperty, item.groupStart);

        QRect rect = units.ToPixels(item.x, item.y, item.cx, item.cy);
        if (item.kind == EDlgItemKind::Icon)
            rect.setSize(QSize(IconPixels, IconPixels)); // an icon control takes its icon's size
        if (item.kind == EDlgItemKind::AutoCheck || item.kind == EDlgItemKind::AutoRadio)
            rect = FitIndicator(rect, widget->sizeHint());
        const bool text =
            item.kind == EDlgItemKind::StaticLeft || item.kind == EDlgItemKind::StaticCenter;
        if (text && item.cy < 2 * LineUnits)
            rect = FitOneLine(static_cast<QLabel*>(widget), rect);
        widget->setGeometry(rect);

        if (item.kind == EDlgItemKind::AutoRadio)
        {
            // Radio buttons exclude each other within their template group only.
            QButtonGroup*& buttons = radioGroups[group];
            if (buttons == nullptr)
                buttons = new QButtonGroup(parent);
            buttons->addButton(static_cast<QRadioButton*>(widget));
        }

        if (item.tabStop)
        {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (lastTabStop != nullptr)
                QWidget::setTabOrder(lastTabStop, widget);
            lastTabStop = widget;
        }
        else
        {
            widget->setFocusPolicy(TakesInput(item.kind) ? Qt::ClickFocus : Qt::NoFocus);
        }
        created.push_back(widget);
    }
    return created;
}

QWidget* FindDlgItem(const QWidget* parent, int id)
{
    if (parent == nullptr || id == SDlgItem::NoId)
        return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        const QVariant childId = child->property(IdProperty);
        if (childId.isValid() && childId.toInt() == id)
            return child;
    }
    return nullptr;
}

std::vector<QWidget*> DlgGroupFrom(const QWidget* parent, int firstId)
{
    std::vector<QWidget*> group;
    const QWidget* first = FindDlgItem(parent, firstId);
    if (first == nullptr)
        return group;
    for (QWidget* item : ItemsInOrder(parent))
    {
        if (group.empty())
        {
            if (item == first)
                group.push_back(item);
            continue;
        }
        if (item->property(GroupStartProperty).toBool())
            break;
        group.push_back(item);
    }
    return group;
}
