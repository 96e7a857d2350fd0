// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CmdTarget.h"

#include <QBasicTimer>
#include <QWidget>

#include <exception>
#include <map>

class CDocument;
class CFrameWnd;
class QPainter;

// A view: a child window that shows its document. Translates the window's events into
// handlers, owns its window timers and routes commands to itself, then to its document.
class CView : public QWidget, public CCmdTarget
{
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // The base initial update tells the view about its document once.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, long hint, void* hintObject);

    bool OnCmdMsg(int id, CCmdCode code, CCmdUI* ui) override;

    // Starts the timer with this identifier, replacing one that already runs. Periods below
    // the platform's minimum of 10 ms run at 10 ms.
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool IsTimerRunning(int id) const;
    // The period the running timer was started with, 0 when it does not run.
    int GetTimerPeriod(int id) const;
    int GetTimerCount() const { return static_cast<int>(m_timers.size()); }

    // Invalidates the whole view and repaints it before returning.
    void RedrawWindow();

    static constexpr int MIN_TIMER_PERIOD = 10;

protected:
    virtual void OnDraw(QPainter& dc) = 0;
    virtual void OnTimer(int id) { Q_UNUSED(id); }
    virtual void OnSize(int cx, int cy)
    {
        Q_UNUSED(cx);
        Q_UNUSED(cy);
    }
    virtual void OnLButtonDown(Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnLButtonUp(Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnRButtonDown(Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnRButtonUp(Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnMouseMove(Qt::KeyboardModifiers flags, QPoint point);

    // Every event of the view passes here: what its handlers throw is reported, not let
    // through to Qt's event loop.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class CDocument;

    void ReportFailure(const std::exception& error);

    struct CTimer
    {
        QBasicTimer timer;
        int period = 0;
    };

    CDocument* m_pDocument = nullptr;
    std::map<int, CTimer> m_timers;
    // While the user is being told of one failure, repaints and ticks that fail again in the
    // message box's event loop are not reported once more.
    bool m_reporting = false;
};
