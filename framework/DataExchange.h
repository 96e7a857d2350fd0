// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <cstdint>

// Data exchange between a dialog's controls and its members. A dialog's DoDataExchange
// calls the DDX_/DDV_ functions in order; the same list serves both directions, chosen by
// m_bSaveAndValidate (true: controls to members, with validation).
//
// When a field fails, the DDX/DDV function tells the user in a modal QMessageBox run with
// exec() over the dialog, then calls Fail(). Tests answer such a box from a QTimer through
// QApplication::activeModalWidget().

// Thrown by Fail() to abandon an exchange; caught by CDialog::UpdateData.
class CDataExchangeFailure
{
};

class CDataExchange
{
public:
    CDataExchange(QWidget* pDlgWnd, bool bSaveAndValidate);

    // Looks up the control `id` and makes it the one being exchanged; null when missing.
    QWidget* PrepareCtrl(int id);

    // Abandons the exchange: puts the focus on the control being exchanged, selecting
    // its text, and throws CDataExchangeFailure. Shows nothing by itself.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    QWidget* m_pDlgWnd;
    QWidget* m_pLastControl = nullptr;
};

// Decimal text, optional sign, spaces around allowed, refused when out of 32 bits.
void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value);
// Decimal text without a minus sign, 0 to 4294967295.
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value);

// Refuses a value outside min..max, naming the range; does nothing towards the controls.
void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t min, std::int32_t max);

// The radio group that starts at `firstId`: the index among its radio buttons of the
// checked one, -1 when none; towards the controls, checks the button of that index and
// clears the others. Other controls inside the group are passed over.
void DDX_Radio(CDataExchange* pDX, int firstId, int& index);

// The text conversions of DDX_Text: false when the text is no number of its kind.
bool ParseSigned32(const QString& text, std::int32_t& value);
bool ParseUnsigned32(const QString& text, std::uint32_t& value);
