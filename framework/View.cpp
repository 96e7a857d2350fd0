// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "View.h"

#include "Document.h"
#include "FrameWnd.h"
#include "MessageBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

CView::CView(QWidget* parent) : QWidget(parent)
{
    // Every paint covers the whole view, so the background is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w))
            return frame;
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* sender, long hint, void* hintObject)
{
    Q_UNUSED(sender);
    Q_UNUSED(hint);
    Q_UNUSED(hintObject);
    update();
}

bool CView::OnCmdMsg(int id, CCmdCode code, CCmdUI* ui)
{
    if (CCmdTarget::OnCmdMsg(id, code, ui))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, ui);
}

void CView::SetTimer(int id, int periodMs)
{
    CTimer& entry = m_timers[id];
    entry.period = std::max(periodMs, MIN_TIMER_PERIOD);
    // Starting a running QBasicTimer stops it first: there is never more than one per id.
    entry.timer.start(entry.period, Qt::PreciseTimer, this);
}

void CView::KillTimer(int id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.timer.stop();
    m_timers.erase(it);
}

bool CView::IsTimerRunning(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.timer.isActive();
}

int CView::GetTimerPeriod(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.timer.isActive() ? it->second.period : 0;
}

void CView::RedrawWindow()
{
    repaint();
}

void CView::OnLButtonDown(Qt::KeyboardModifiers, QPoint) {}
void CView::OnLButtonUp(Qt::KeyboardModifiers, QPoint) {}
void CView::OnRButtonDown(Qt::KeyboardModifiers, QPoint) {}
void CView::OnRButtonUp(Qt::KeyboardModifiers, QPoint) {}
void CView::OnMouseMove(Qt::KeyboardModifiers, QPoint) {}

bool CView::event(QEvent* event)
{
    try
    {
        return QWidget::event(event);
    }
    catch (const CResourceException&)
    {
        // The operation was abandoned; whoever raised it has told the user.
    }
    catch (const std::exception& error)
    {
        ReportFailure(error);
    }
    catch (...)
    {
        ReportFailure(std::runtime_error(
            QCoreApplication::translate("CView", "The view failed.").toStdString()));
    }
    return true;
}

void CView::ReportFailure(const std::exception& error)
{
    if (m_reporting)
        return;
    m_reporting = true;
    if (CFrameWnd* frame = GetParentFrame())
        frame->OnCommandFailed(0, error);
    else
        AfxMessageBox(AfxExceptionText(error));
    m_reporting = false;
}

void CView::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    OnDraw(dc);
}

void CView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(width(), height());
}

void CView::timerEvent(QTimerEvent* event)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                 [event](const auto& entry)
                                 { return entry.second.timer.timerId() == event->timerId(); });
    if (it == m_timers.end())
    {
        QWidget::timerEvent(event);
        return;
    }
    // A copy: the handler may start or kill timers.
    const int id = it->first;
    try
    {
        OnTimer(id);
    }
    catch (...)
    {
        // A tick that failed once would fail at every tick: the timer stops.
        KillTimer(id);
        throw;
    }
}

// While a button is held the window system keeps sending the view the mouse's moves, so no
// explicit capture is needed.
void CView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->modifiers(), event->position().toPoint());
    else
        QWidget::mousePressEvent(event);
}

void CView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->modifiers(), event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(event->modifiers(), event->position().toPoint());
    else
        QWidget::mouseReleaseEvent(event);
}

void CView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->modifiers(), event->position().toPoint());
}
