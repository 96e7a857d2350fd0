// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Document.h"
#include "MainWindow.h"
#include "ProfileSandbox.h"
#include "SlideView.h"

#include <QAction>
#include <QToolBar>
#include <QtTest>

#include <memory>

// The whole program's window started as a user starts it, against a profile folder of its
// own. A test object derives from it next to QObject and starts it in initTestCase or init.
class CProgramFixture
{
protected:
    // False, with the failure recorded, when the main window does not come up.
    bool StartProgram()
    {
        Start();
        return !QTest::currentTestFailed();
    }
    // The window goes before its profile folder.
    void StopProgram()
    {
        m_window.reset();
        m_sandbox.reset();
    }
    // The window's action of that object name.
    QAction* Action(const char* name) const
    {
        auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
        if (!action)
            qFatal("no action %s", name);
        return action;
    }
    void Trigger(const char* name) const { Action(name)->trigger(); }
    // The toolbar's button for the action.
    QWidget* Button(const char* name) const
    {
        return m_window->toolBar()->widgetForAction(Action(name));
    }

    std::unique_ptr<CProfileSandbox> m_sandbox;
    std::unique_ptr<MainWindow> m_window;
    Document* m_doc = nullptr;
    SlideView* m_view = nullptr;

private:
    void Start()
    {
        m_sandbox = std::make_unique<CProfileSandbox>();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_doc = m_window->document();
        m_view = m_window->view();
        QVERIFY(m_doc && m_view);
    }
};
