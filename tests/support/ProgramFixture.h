// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MainFrm.h"
#include "OstrelApp.h"
#include "OstrelDoc.h"
#include "OstrelView.h"
#include "ProfileSandbox.h"

#include <QtTest>

#include <memory>

// The whole program started as a user starts it, against a profile folder of its own. A test
// object derives from it next to QObject and starts it in initTestCase.
class CProgramFixture
{
protected:
    // False, with the failure recorded, when the main window or its document and view do not
    // come up.
    bool StartProgram()
    {
        Start();
        return !QTest::currentTestFailed();
    }
    // The program goes before its profile folder.
    void StopProgram()
    {
        m_app.reset();
        m_sandbox.reset();
    }

    std::unique_ptr<CProfileSandbox> m_sandbox;
    std::unique_ptr<COstrelApp> m_app;
    CMainFrame* m_frame = nullptr;
    COstrelDoc* m_doc = nullptr;
    COstrelView* m_view = nullptr;

private:
    void Start()
    {
        m_sandbox = std::make_unique<CProfileSandbox>();
        m_app = std::make_unique<COstrelApp>();
        QVERIFY(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        QVERIFY(m_frame);
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_doc = dynamic_cast<COstrelDoc*>(m_frame->GetActiveDocument());
        m_view = dynamic_cast<COstrelView*>(m_frame->GetActiveView());
        QVERIFY(m_doc && m_view);
    }
};
