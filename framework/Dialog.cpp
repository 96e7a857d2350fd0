// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Dialog.h"

#include "DataExchange.h"
#include "MessageBox.h"

#include <QAbstractButton>

CDialog::CDialog(const SDlgTemplate& tmpl, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tmpl.caption);
    m_items = CreateDlgItems(this, tmpl);
    setFixedSize(CDialogUnits(font()).ToPixels(tmpl.cx, tmpl.cy));
    OnClicked(ResultOk, [this] { OnOK(); });
    OnClicked(ResultCancel, [this] { OnCancel(); });
}

int CDialog::DoModal()
{
    OnInitDialog();
    return exec() == ResultOk ? ResultOk : ResultCancel;
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
    }
    catch (const CDataExchangeFailure&)
    {
        return false;
    }
    return true;
}

QWidget* CDialog::GetDlgItem(int id) const
{
    return FindDlgItem(this, id);
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnInitDialog()
{
    UpdateData(false);
    for (QWidget* item : m_items)
    {
        if (item->focusPolicy() == Qt::StrongFocus && item->isEnabled())
        {
            item->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(ResultOk);
}

void CDialog::OnCancel()
{
    EndDialog(ResultCancel);
}

void CDialog::OnClicked(int id, std::function<void()> handler)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        connect(button, &QAbstractButton::clicked, this,
                [handler = std::move(handler)]
                {
                    // The dialog's own event loop must not see what a handler throws.
                    try
                    {
                        handler();
                    }
                    catch (const CResourceException&)
                    {
                        // Abandoned; whoever raised it has told the user.
                    }
                    catch (const std::exception& error)
                    {
                        AfxMessageBox(AfxExceptionText(error));
                    }
                });
}

void CDialog::EndDialog(int result)
{
    done(result);
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}
