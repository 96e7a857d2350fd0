#include "MessageBox.h"

#include "FrameWnd.h"
#include "WinApp.h"

#include <QMessageBox>

void AfxMessageBox(const QString& text)
{
    CWinApp* app = AfxGetApp();
    QMessageBox box(QMessageBox::NoIcon, app ? app->m_pszAppName : QString(), text, QMessageBox::Ok,
                    AfxGetMainWnd());
    box.exec();
}

void AfxThrowResourceException()
{
    throw CResourceException();
}
