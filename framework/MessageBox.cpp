// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MessageBox.h"

#include "FrameWnd.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <new>

// Shows messages to the user and words exceptions for them. The box is modal: exec() returns only
// once it is closed, so the caller waits.
void AfxMessageBox(const QString& text)
{
    CWinApp* app = AfxGetApp();
    QMessageBox box(QMessageBox::NoIcon, app ? app->m_pszAppName : QString(), text, QMessageBox::Ok,
                    AfxGetMainWnd());
    box.exec();
}

QString AfxExceptionText(const std::exception& error)
{
    // The what() text of bad_alloc is library-defined, so a translated sentence takes its place.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QCoreApplication::translate("AfxMessageBox",
                                           "Not enough memory to carry out the command.");
    return QString::fromLocal8Bit(error.what());
}

void AfxThrowResourceException()
{
    throw CResourceException();
}
