#pragma once

#include "WinApp.h"

// The application: start-up and the About box.
class COstrelApp : public CWinApp
{
public:
    COstrelApp();

    // What start-up carries out: a new document, or one named by a file.
    void SetCommandLine(const CCommandLineInfo& info) { m_cmdInfo = info; }

    bool InitInstance() override;
    void OnAppAbout();

private:
    CCommandLineInfo m_cmdInfo;
};
