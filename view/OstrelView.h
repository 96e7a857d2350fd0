#pragma once

#include "RasterSurface.h"
#include "Renderer.h"
#include "SlideView.h"
#include "View.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class CCmdUI;
class COstrelDoc;

// The view of the slide: owns the back buffer the renderer paints into, drives the
// simulation with its timer, turns and zooms the picture with the mouse, and writes the
// overlay of angles, counters and timings.
class COstrelView : public CView, public CSlideView
{
public:
    COstrelView();
    ~COstrelView() override;

    COstrelDoc* GetDocument() const;

    void OnInitialUpdate() override;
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

    void SimulationTick();
    void RenderSlide();
    void ReleaseBackBuffer();

    // The three overlay lines, as the next paint writes them.
    QString OverlayLine(int line) const;
    // The back buffer is the desktop's size, at least 640 x 480.
    static QSize BackBufferSize(QSize desktop);
    // The back buffer's pixels, or null while there is none.
    const QImage* GetBackBuffer() const { return m_backImage.get(); }

    int GetAngleX() const { return m_angleX; }
    int GetAngleY() const { return m_angleY; }
    void SetAngles(int angleX, int angleY);
    double GetZoom() const { return m_zoom; }
    bool IsAutoSpin() const { return m_autoSpin; }
    bool IsAutoSpawn() const { return m_autoSpawn; }
    int GetStagnationCount() const { return m_stagnationCount; }

    static constexpr int SIM_TIMER = 0;
    static constexpr double MIN_ZOOM = 1.0;
    static constexpr double MAX_ZOOM = 40.0;
    static constexpr int STAGNATION_LIMIT = 10;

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
    void WriteOverlay();
    static int WrapAngle(int angle);

    CRenderer m_renderer;
    std::int32_t m_angleX = 140;
    std::int32_t m_angleY = 45;
    double m_zoom = 14.0;
    bool m_autoSpin = false;
    bool m_autoSpawn = true;
    std::uint32_t m_lastPopulation = 0;
    std::int32_t m_stagnationCount = 0;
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
};
