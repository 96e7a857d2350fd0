#include "app/OstrelApp.h"

#include "app/AboutDlg.h"
#include "app/CommandStrings.h"
#include "app/Images.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/Version.h"
#include "doc/OstrelDoc.h"
#include "framework/DocTemplate.h"
#include "view/OstrelView.h"

#include <QApplication>

#include <memory>

COstrelApp::COstrelApp() : CWinApp(LoadString(AFX_IDS_APP_TITLE))
{
    AddCommandTable({
        Command(ID_APP_ABOUT, [this] { OnAppAbout(); }),
        Command(ID_FILE_NEW, [this] { OnFileNew(); }),
        Command(ID_FILE_OPEN, [this] { OnFileOpen(); }),
    });
}

bool COstrelApp::InitInstance()
{
    QApplication::setWindowIcon(AppIcon());
    SetRegistryKey(QString::fromUtf8(ORGANISATION));
    LoadStdProfileSettings(4);
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<COstrelDoc>(); },
        [] { return std::make_unique<CMainFrame>(); }, [] { return new COstrelView; }));
    if (!ProcessShellCommand(m_cmdInfo))
        return false;
    m_pMainWnd->show();
    return true;
}

void COstrelApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
