// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "WinApp.h"

// The application: start-up, the Open command and the About box.
class COstrelApp : public CWinApp
{
public:
    COstrelApp();

    // What start-up carries out: a new document, or one named by a file.
    void SetCommandLine(const CCommandLineInfo& info) { m_cmdInfo = info; }

    // Starts on a new document; a file named on the command line is then opened into it, and
    // one that cannot be read leaves the new document after its message.
    bool InitInstance() override;
    void OnAppAbout();
    // Asks for a pattern file and opens it.
    void OnFileOpen();

private:
    CCommandLineInfo m_cmdInfo;
};
