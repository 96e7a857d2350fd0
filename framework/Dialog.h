// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DialogTemplate.h"

#include <QDialog>

#include <functional>

class CDataExchange;

// A modal dialog built from a template in dialog units. Opening fills the controls from
// the members (DoDataExchange towards the controls); OK reads them back with validation
// and closes only when every field passes; Cancel, Escape and the close box read nothing.
class CDialog : public QDialog
{
    Q_OBJECT

public:
    // The results of DoModal, equal to the ids of the OK and Cancel buttons.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    explicit CDialog(const SDlgTemplate& tmpl, QWidget* pParent = nullptr);

    // Runs the dialog modally: ResultOk or ResultCancel.
    int DoModal();

    // Exchanges every field; false when a field failed (already reported to the user).
    bool UpdateData(bool bSaveAndValidate = true);

    QWidget* GetDlgItem(int id) const;

    // Enter, Escape and the close box reach OnOK and OnCancel through these.
    void accept() override;
    void reject() override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Fills the controls and puts the focus on the first tab stop.
    virtual void OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // The dialog's message map: a click on the button `id` calls `handler`.
    void OnClicked(int id, std::function<void()> handler);

    void EndDialog(int result);

private:
    std::vector<QWidget*> m_items; // in template order
};
