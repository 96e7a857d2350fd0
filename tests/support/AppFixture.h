// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProfileSandbox.h"
#include "WinApp.h"

#include <memory>

// A profile folder of the test's own and the application object whose profile the document
// reads and writes, made afresh for each test function. TApp is CWinApp or a test's own
// subclass, built from the application name.
template <typename TApp = CWinApp>
class CAppFixture
{
protected:
    void StartApp()
    {
        m_sandbox = std::make_unique<CProfileSandbox>();
        m_app = std::make_unique<TApp>(QStringLiteral("Ostrel"));
        m_app->SetRegistryKey(QStringLiteral("NORVEX"));
    }
    // The application goes before its profile folder.
    void StopApp()
    {
        m_app.reset();
        m_sandbox.reset();
    }

    std::unique_ptr<CProfileSandbox> m_sandbox;
    std::unique_ptr<TApp> m_app;
};
