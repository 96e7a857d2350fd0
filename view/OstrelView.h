// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AutoSpawn.h"
#include "DisplayDefaults.h"
#include "PopulationHistory.h"
#include "RasterSurface.h"
#include "Renderer.h"
#include "SlideView.h"
#include "View.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class CCmdUI;
class COstrelDoc;
class CPopulationPlot;
struct CTickJob;
struct CTickWork;

// The view of the slide: owns the back buffer the renderer paints into, drives the
// simulation with its timer, turns and zooms the picture with the mouse, and writes the
// overlay of angles, counters and timings. Keeps the counters of the run's last generations
// for the population plot of its frame, if the frame has one.
//
// The timer's ticks step and render on a worker thread into a second buffer, so the window
// answers whatever the load; the finished picture is shown before the next tick starts.
// Commands that read or change the slide wait for the tick in flight first; Stop, the zoom
// and the drags do not: what they change shows with the next picture.
class COstrelView : public CView, public CSlideView
{
public:
    COstrelView();
    ~COstrelView() override;

    COstrelDoc* GetDocument() const;

    void OnInitialUpdate() override;
    bool OnCmdMsg(int id, CCmdCode code, CCmdUI* ui) override;
    void OnUpdate(CView* sender, long hint, void* hintObject) override;

    void SetZoom(double zoom) override;
    void OnSimStop() override;
    void OnSimStart();
    void OnSimStep();
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewAutoSpin();
    void OnViewAutoSpawn();
    void OnUpdateViewAutoSpin(CCmdUI& ui);
    void OnUpdateViewAutoSpawn(CCmdUI& ui);
    // Stops the simulation, then shows the About box; the simulation stays stopped.
    void OnAppAbout();
    // Takes the picture as it stands, then asks for a file name and writes it there.
    void OnFileSavePicture();
    // JPEG for a .jpg or .jpeg name, PNG otherwise (a name without extension gains .png).
    // False, after telling the user, when the file cannot be written.
    static bool WritePicture(const QImage& picture, const QString& path);

    // One tick here and now, on this thread.
    void SimulationTick();
    // The timer's tick: on a worker, or here when no worker can be had. Skipped while the
    // tick before is still in flight.
    void StartTick();
    // Waits for the tick in flight, if any, and shows its picture.
    void FinishTick();
    bool IsTickRunning() const { return m_job != nullptr; }
    // While held, the timer's ticks are skipped: a command that works on the slide holds
    // them for as long as it runs, its dialogs included.
    void HoldTicks() { ++m_tickHolds; }
    void ReleaseTicks() { --m_tickHolds; }
    // Commands that neither read nor change the slide, and so need not wait for a tick.
    static bool LeavesSlideAlone(int id);
    // Renders now, or once the tick in flight has finished.
    void RenderSlide();
    void ReleaseBackBuffer();

    // The three overlay lines, as the next paint writes them.
    QString OverlayLine(int line) const;
    // The back buffer covers the client area in device pixels, at least one pixel and at
    // most MAX_BACK_BUFFER_SIDE a side.
    static QSize BackBufferSize(QSize client, qreal pixelRatio);
    // The back buffer's pixels, or null while there is none. Its device pixel ratio is the
    // window's, so its logical size is the client area's.
    const QImage* GetBackBuffer() const { return m_backImage.get(); }
    // The picture as the window shows it: the back buffer with the overlay written.
    QImage GetPicture();
    const CPopulationHistory& GetHistory() const { return m_history; }

    int GetAngleX() const { return m_angleX; }
    int GetAngleY() const { return m_angleY; }
    void SetAngles(int angleX, int angleY);
    double GetZoom() const { return m_zoom; }
    bool IsAutoSpin() const { return m_autoSpin; }
    bool IsAutoSpawn() const { return m_autoSpawn; }
    int GetStagnationCount() const { return m_spawn.GetStagnationCount(); }

    static constexpr int SIM_TIMER = 0;
    static constexpr double MIN_ZOOM = 1.0;
    static constexpr double MAX_ZOOM = 40.0;
    static constexpr int MAX_BACK_BUFFER_SIDE = 8192;

protected:
    void OnDraw(QPainter& dc) override;
    void OnTimer(int id) override;
    void OnSize(int cx, int cy) override;
    void OnLButtonDown(Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonUp(Qt::KeyboardModifiers flags, QPoint point) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, QPoint point) override;
    void OnRButtonUp(Qt::KeyboardModifiers flags, QPoint point) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, QPoint point) override;

private:
    void CreateBackBuffer();
    // Makes the back buffer follow the client area and the pixel ratio; keeps the old one
    // when a new one cannot be had.
    void FitBackBuffer();
    void AllocateBackBuffer(QSize size, qreal pixelRatio);
    std::unique_ptr<QImage> WrapPixels(CRasterSurface& surface, qreal pixelRatio) const;
    void WriteOverlay();
    void RestartHistory();
    void OnTickFinished();
    // Takes the results of a tick's work: its counters, its picture when one was made.
    void ApplyTick(const CTickWork& work);
    CRenderParams MakeRenderParams() const;
    void Spin();
    // A step that ran out of memory: stop, show what there is, tell the user.
    void OnSimulationFailed();
    static int WrapAngle(int angle);

    CRenderer m_renderer;
    std::int32_t m_angleX = START_ANGLE_X;
    std::int32_t m_angleY = START_ANGLE_Y;
    double m_zoom = START_ZOOM;
    bool m_autoSpin = false;
    bool m_autoSpawn = true;
    CAutoSpawn m_spawn;
    std::int32_t m_clientWidth = 0;
    std::int32_t m_clientHeight = 0;
    std::int32_t m_lastMouseX = 0;
    std::int32_t m_lastMouseY = 0;
    bool m_leftButtonHeld = false;
    bool m_rightButtonHeld = false;
    std::unique_ptr<CRasterSurface> m_backBuffer;
    std::unique_ptr<QImage> m_backImage; // wraps m_backBuffer's pixels for text and copies
    std::unique_ptr<QFont> m_overlayFont;
    std::uint32_t m_simulateTime = 0;
    std::uint32_t m_renderTime = 0;
    std::uint32_t m_drawTime = 0;
    CPopulationHistory m_history;
    QPointer<CPopulationPlot> m_plot;
    std::unique_ptr<CTickJob> m_job;
    std::unique_ptr<CRasterSurface> m_spareBuffer; // the worker's buffer between ticks
    // The view changed while a tick was in flight.
    bool m_renderPending = false;
    int m_tickHolds = 0;
};
