// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDockWidget>
#include <QStatusBar>
#include <QString>
#include <QToolBar>

#include <vector>

class QLabel;

// A toolbar that can float and dock on any side of its frame. A button shows a tool tip only
// when its command has one.
class CToolBar : public QToolBar
{
public:
    explicit CToolBar(QWidget* parent = nullptr);

    void AddButton(QAction* action, bool hasToolTip);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// One pane of the status bar: its id and the text it shows.
struct CIndicator
{
    int id;
    QString text;
};

// The status bar: a message pane, showing the idle message whenever no prompt or text of
// its own is shown, followed by indicator panes.
class CStatusBar : public QStatusBar
{
public:
    explicit CStatusBar(QWidget* parent = nullptr);

    // The first indicator is the message pane; its text is the idle message.
    void SetIndicators(const std::vector<CIndicator>& indicators);

    // Puts text in the message pane until the next prompt has come and gone.
    void SetWindowText(const QString& text);
    // The text the message pane shows now: a prompt while one is shown.
    QString GetWindowText() const;
    QLabel* GetPane(int index) const;

private:
    void OnMessageChanged(const QString& message);

    QString m_idleMessage;
    std::vector<QLabel*> m_panes;
};

// A bar that hosts a panel of controls, docked at one of the sides it allows.
class CDialogBar : public QDockWidget
{
public:
    explicit CDialogBar(QWidget* parent = nullptr);

    void SetContent(QWidget* content);
    QWidget* GetContent() const { return widget(); }
};
