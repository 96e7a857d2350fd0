// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataExchange.h"

#include "DialogTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace
{
void ShowMessage(CDataExchange* pDX, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, pDX->m_pDlgWnd);
    box.exec();
    // Give the activation back to the dialog at once, so the failing field really takes
    // the focus; not every platform does this for us when the box closes.
    if (pDX->m_pDlgWnd != nullptr && pDX->m_pDlgWnd->isVisible())
        pDX->m_pDlgWnd->activateWindow();
}

QString TextOf(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return control->property("text").toString();
}

void SetTextOf(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        control->setProperty("text", text);
}

// Sets a radio button's state even where its group would refuse to clear the last one.
void SetRadioChecked(QRadioButton* button, bool checked)
{
    QButtonGroup* group = button->group();
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive)
        group->setExclusive(true);
}

// One number field both ways; towards the members a text that `parse` refuses keeps `value`,
// shows `refusal` and fails the exchange.
template <typename T>
void ExchangeNumber(CDataExchange* pDX, int id, T& value, bool (*parse)(const QString&, T&),
                    const QString& refusal)
{
    QWidget* control = pDX->PrepareCtrl(id);
    if (control == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        SetTextOf(control, QString::number(value));
        return;
    }
    T parsed = 0;
    if (!parse(TextOf(control), parsed))
    {
        ShowMessage(pDX, refusal);
        pDX->Fail();
    }
    value = parsed;
}
} // namespace

CDataExchange::CDataExchange(QWidget* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
    m_pLastControl = FindDlgItem(m_pDlgWnd, id);
    return m_pLastControl;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pLastControl != nullptr)
    {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl))
            edit->selectAll();
    }
    throw CDataExchangeFailure();
}

// Qt's C-locale conversions: decimal digits with an optional sign, spaces around them
// ignored, and the type's range enforced.
bool ParseSigned32(const QString& text, std::int32_t& value)
{
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

bool ParseUnsigned32(const QString& text, std::uint32_t& value)
{
    bool ok = false;
    const uint parsed = text.toUInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value)
{
    ExchangeNumber(pDX, id, value, ParseSigned32,
                   QCoreApplication::translate("CDataExchange", "Please enter an integer."));
}

void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value)
{
    ExchangeNumber(
        pDX, id, value, ParseUnsigned32,
        QCoreApplication::translate("CDataExchange", "Please enter a positive integer."));
}

void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t min, std::int32_t max)
{
    if (!pDX->m_bSaveAndValidate || (value >= min && value <= max))
        return;
    ShowMessage(pDX, QCoreApplication::translate("CDataExchange",
                                                 "Please enter an integer between %1 and %2.")
                         .arg(min)
                         .arg(max));
    pDX->Fail();
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& index)
{
    if (pDX->PrepareCtrl(firstId) == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        index = -1;
    int radio = 0;
    for (QWidget* control : DlgGroupFrom(pDX->m_pDlgWnd, firstId))
    {
        auto* button = qobject_cast<QRadioButton*>(control);
        if (button == nullptr)
            continue;
        if (pDX->m_bSaveAndValidate)
        {
            if (button->isChecked())
                index = radio;
        }
        else
        {
            SetRadioChecked(button, radio == index);
        }
        ++radio;
    }
}
