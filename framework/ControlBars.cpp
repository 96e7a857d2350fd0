// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlBars.h"

#include <QEvent>
#include <QLabel>

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::AllToolBarAreas);
}

void CToolBar::AddButton(QAction* action, bool hasToolTip)
{
    addAction(action);
    // A tool button takes its action's text as the tool tip unless kept from showing one.
    if (!hasToolTip)
        if (QWidget* button = widgetForAction(action))
            button->installEventFilter(this);
}

bool CToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this,
            [this](const QString& message) { OnMessageChanged(message); });
}

void CStatusBar::SetIndicators(const std::vector<CIndicator>& indicators)
{
    for (QLabel* pane : m_panes)
        delete pane;
    m_panes.clear();
    for (std::size_t i = 0; i < indicators.size(); ++i)
    {
        auto* pane = new QLabel(indicators[i].text, this);
        pane->setObjectName(QStringLiteral("pane%1").arg(indicators[i].id));
        if (i == 0)
        {
            m_idleMessage = indicators[i].text;
            addWidget(pane, 1);
        }
        else
        {
            pane->setAlignment(Qt::AlignCenter);
            pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 8);
            addPermanentWidget(pane);
        }
        m_panes.push_back(pane);
    }
}

void CStatusBar::SetWindowText(const QString& text)
{
    if (!m_panes.empty())
        m_panes.front()->setText(text);
}

QString CStatusBar::GetWindowText() const
{
    if (!currentMessage().isEmpty())
        return currentMessage();
    return m_panes.empty() ? QString() : m_panes.front()->text();
}

QLabel* CStatusBar::GetPane(int index) const
{
    return index >= 0 && index < static_cast<int>(m_panes.size()) ? m_panes[index] : nullptr;
}

void CStatusBar::OnMessageChanged(const QString& message)
{
    // A prompt has gone: the message pane returns to the idle message.
    if (message.isEmpty() && !m_panes.empty())
        m_panes.front()->setText(m_idleMessage);
}

CDialogBar::CDialogBar(QWidget* parent) : QDockWidget(parent)
{
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                QDockWidget::DockWidgetClosable);
}

void CDialogBar::SetContent(QWidget* content)
{
    setWidget(content);
}
