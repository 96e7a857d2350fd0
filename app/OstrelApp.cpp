// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelApp.h"

#include "AboutDlg.h"
#include "CommandStrings.h"
#include "DocTemplate.h"
#include "Images.h"
#include "MainFrm.h"
#include "OstrelDoc.h"
#include "OstrelView.h"
#include "StandardIds.h"
#include "Version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>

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
        [] { return std::make_unique<COstrelDoc>(); },
        [this]
        {
            // The frame is made after the document, which from then on reaches the Life
            // Rules panel and the status bar through it.
            auto frame = std::make_unique<CMainFrame>();
            if (auto* doc = dynamic_cast<COstrelDoc*>(GetDocTemplate()->GetDocument()))
                doc->SetHost(frame.get());
            return frame;
        },
        [] { return new COstrelView; }));
    if (!ProcessShellCommand(CCommandLineInfo()))
        return false;
    m_pMainWnd->show();
    if (!m_cmdInfo.m_strFileName.isEmpty())
        OpenDocumentFile(m_cmdInfo.m_strFileName);
    return true;
}

void COstrelApp::OnFileOpen()
{
    const CDocument* doc = GetDocTemplate() ? GetDocTemplate()->GetDocument() : nullptr;
    const QStringList filters = doc ? doc->GetFileFilters() : QStringList();
    const QString path =
        QFileDialog::getOpenFileName(m_pMainWnd, QCoreApplication::translate("COstrelApp", "Open"),
                                     QString(), filters.join(QStringLiteral(";;")));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void COstrelApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
