#include "OstrelView.h"

#include "CommandIds.h"
#include "MessageBox.h"
#include "OstrelDoc.h"
#include "StandardIds.h"
#include "TickCount.h"
#include "WinApp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <new>

namespace
{
constexpr int MIN_BACK_BUFFER_WIDTH = 640;
constexpr int MIN_BACK_BUFFER_HEIGHT = 480;
constexpr int OVERLAY_LEFT = 10;
constexpr int OVERLAY_TOPS[] = {10, 25, 40};
constexpr QRgb OVERLAY_COLOUR = 0xff00ff00;
constexpr double METRES_PER_INCH = 0.0254;
} // namespace

COstrelView::COstrelView()
{
    // Until the first size notification the view assumes the size it has now.
    m_clientWidth = width();
    m_clientHeight = height();
    AddCommandTable({
        Command(ID_SIM_START, [this] { OnSimStart(); }),
        Command(ID_SIM_STOP, [this] { OnSimStop(); }),
        Command(ID_VIEW_ZOOM_OUT, [this] { OnViewZoomOut(); }),
        Command(ID_VIEW_ZOOM_IN, [this] { OnViewZoomIn(); }),
        Command(ID_SIM_STEP, [this] { OnSimStep(); }),
        Command(ID_VIEW_AUTO_SPIN, [this] { OnViewAutoSpin(); }),
        CommandUpdate(ID_VIEW_AUTO_SPIN, [this](CCmdUI& ui) { OnUpdateViewAutoSpin(ui); }),
        Command(ID_VIEW_AUTO_SPAWN, [this] { OnViewAutoSpawn(); }),
        CommandUpdate(ID_VIEW_AUTO_SPAWN, [this](CCmdUI& ui) { OnUpdateViewAutoSpawn(ui); }),
        Command(ID_APP_ABOUT, [this] { OnAppAbout(); }),
    });
}

COstrelView::~COstrelView()
{
    ReleaseBackBuffer();
}

COstrelDoc* COstrelView::GetDocument() const
{
    return dynamic_cast<COstrelDoc*>(CView::GetDocument());
}

QSize COstrelView::BackBufferSize(QSize desktop)
{
    return {std::max(desktop.width(), MIN_BACK_BUFFER_WIDTH),
            std::max(desktop.height(), MIN_BACK_BUFFER_HEIGHT)};
}

void COstrelView::OnInitialUpdate()
{
    // A new document in the same frame starts over with a new back buffer.
    if (m_backBuffer)
        ReleaseBackBuffer();
    CView::OnInitialUpdate();
    CreateBackBuffer();
    const std::uint32_t now = GetTickCount();
    m_simulateTime = now;
    m_renderTime = now;
    m_drawTime = now;
    RenderSlide();
    OnSimStart();
}

void COstrelView::CreateBackBuffer()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = BackBufferSize(screen ? screen->geometry().size() : QSize());
    try
    {
        m_backBuffer = std::make_unique<CRasterSurface>(size.width(), size.height());
    }
    catch (const std::bad_alloc&)
    {
        AfxMessageBox(QStringLiteral("Fail on create backbuffer bitmap"));
        AfxThrowResourceException();
    }
    // The overlay text is written into the same pixels through the image.
    std::uint32_t* pixels = m_backBuffer->Pixels();
    m_backImage = std::make_unique<QImage>(reinterpret_cast<uchar*>(pixels), size.width(),
                                           size.height(), 4 * size.width(), QImage::Format_RGB32);
    if (m_backImage->isNull())
    {
        m_backImage.reset();
        AfxMessageBox(QStringLiteral("Fail on create back buffer dc"));
        AfxThrowResourceException();
    }
    // Point sizes are measured against the window's resolution.
    const int dpmX = qRound(logicalDpiX() / METRES_PER_INCH);
    const int dpmY = qRound(logicalDpiY() / METRES_PER_INCH);
    m_backImage->setDotsPerMeterX(dpmX);
    m_backImage->setDotsPerMeterY(dpmY);

    m_overlayFont = std::make_unique<QFont>(QStringLiteral("Small Fonts"));
    m_overlayFont->setStyleHint(QFont::SansSerif);
    m_overlayFont->setPointSize(7);
    // Crisp single-colour text, as the rest of the picture is.
    m_overlayFont->setStyleStrategy(QFont::NoAntialias);
}

void COstrelView::ReleaseBackBuffer()
{
    m_overlayFont.reset();
    m_backImage.reset();
    m_backBuffer.reset();
}

void COstrelView::OnUpdate(CView*, long, void*)
{
    const COstrelDoc* doc = GetDocument();
    if (doc)
        m_renderer.BuildGradient(doc->Color1, doc->Color2);
    if (m_backImage)
    {
        RenderSlide();
        RedrawWindow();
    }
}

void COstrelView::RenderSlide()
{
    COstrelDoc* doc = GetDocument();
    if (!doc || !m_backBuffer)
        return;
    CRenderParams params{};
    params.angleX = m_angleX;
    params.angleY = m_angleY;
    params.zoom = m_zoom;
    // A window larger than the desktop shows the back buffer's size of picture.
    params.width = std::clamp(m_clientWidth, 0, m_backBuffer->Width());
    params.height = std::clamp(m_clientHeight, 0, m_backBuffer->Height());
    params.cellType = doc->CellType;
    m_renderTime = m_renderer.RenderSlide(doc->m_slide, params, *m_backBuffer);
}

QString COstrelView::OverlayLine(int line) const
{
    const COstrelDoc* doc = GetDocument();
    switch (line)
    {
    case 0:
        return QStringLiteral("View  X: %1  Y: %2  Zoom: %3")
            .arg(static_cast<std::uint32_t>(m_angleX))
            .arg(static_cast<std::uint32_t>(m_angleY))
            .arg(static_cast<std::uint32_t>(static_cast<std::int32_t>(m_zoom)));
    case 1:
        if (!doc)
            return {};
        return QStringLiteral("Stats  Cells: %1  Birth: %2  Stable: %3  Death: %4")
            .arg(doc->m_slide.GetCellCount())
            .arg(doc->m_slide.m_births)
            .arg(doc->m_slide.m_stable)
            .arg(doc->m_slide.m_deaths);
    case 2:
        return QStringLiteral("Times  Simulate: %1  Render: %2  Draw: %3")
            .arg(m_simulateTime)
            .arg(m_renderTime)
            .arg(m_drawTime);
    default:
        return {};
    }
}

void COstrelView::WriteOverlay()
{
    QPainter painter(m_backImage.get());
    painter.setFont(*m_overlayFont);
    painter.setPen(QColor::fromRgb(OVERLAY_COLOUR));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int lineHeight = painter.fontMetrics().height();
    for (int line = 0; line < 3; ++line)
    {
        const QRect box(OVERLAY_LEFT, OVERLAY_TOPS[line], m_backImage->width() - OVERLAY_LEFT,
                        lineHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, OverlayLine(line));
    }
}

void COstrelView::OnDraw(QPainter& dc)
{
    const std::uint32_t start = GetTickCount();
    if (!m_backImage)
    {
        dc.fillRect(rect(), Qt::black);
        return;
    }
    WriteOverlay();
    const int cx = std::min(m_clientWidth, m_backImage->width());
    const int cy = std::min(m_clientHeight, m_backImage->height());
    dc.drawImage(QPoint(0, 0), *m_backImage, QRect(0, 0, cx, cy));
    // Beyond the back buffer there is nothing to show.
    if (width() > cx)
        dc.fillRect(cx, 0, width() - cx, height(), Qt::black);
    if (height() > cy)
        dc.fillRect(0, cy, cx, height() - cy, Qt::black);
    m_drawTime = GetTickCount() - start;
}

void COstrelView::SimulationTick()
{
    COstrelDoc* doc = GetDocument();
    if (!doc)
        return;
    if (m_autoSpin)
    {
        m_angleX += 4;
        m_angleY += 3;
        if (m_angleX > 359)
            m_angleX = 0;
        if (m_angleY > 359)
            m_angleY = 0;
    }
    if (m_autoSpawn)
    {
        const std::uint32_t population = doc->m_slide.GetCellCount();
        if (population == m_lastPopulation)
            ++m_stagnationCount;
        else
            m_stagnationCount = 0;
        if (m_stagnationCount > STAGNATION_LIMIT)
        {
            doc->m_slide.RandomCluster(false);
            m_stagnationCount = 0;
        }
        m_lastPopulation = population;
    }
    const std::uint32_t start = GetTickCount();
    doc->m_slide.Step();
    m_simulateTime = GetTickCount() - start;
    RenderSlide();
    RedrawWindow();
}

void COstrelView::OnTimer(int)
{
    SimulationTick();
}

void COstrelView::OnSimStart()
{
    if (const COstrelDoc* doc = GetDocument())
        SetTimer(SIM_TIMER, doc->Speed);
}

void COstrelView::OnSimStop()
{
    KillTimer(SIM_TIMER);
}

void COstrelView::OnSimStep()
{
    KillTimer(SIM_TIMER);
    SimulationTick();
}

void COstrelView::SetZoom(double zoom)
{
    m_zoom = zoom;
}

void COstrelView::SetAngles(int angleX, int angleY)
{
    m_angleX = WrapAngle(angleX);
    m_angleY = WrapAngle(angleY);
}

void COstrelView::OnViewZoomIn()
{
    if (m_zoom < MAX_ZOOM)
    {
        m_zoom += 1.0;
        RenderSlide();
        RedrawWindow();
    }
}

void COstrelView::OnViewZoomOut()
{
    if (m_zoom > MIN_ZOOM)
    {
        m_zoom -= 1.0;
        RenderSlide();
        RedrawWindow();
    }
}

void COstrelView::OnViewAutoSpin()
{
    m_autoSpin = !m_autoSpin;
}

void COstrelView::OnViewAutoSpawn()
{
    m_autoSpawn = !m_autoSpawn;
}

void COstrelView::OnUpdateViewAutoSpin(CCmdUI& ui)
{
    ui.SetCheck(m_autoSpin);
}

void COstrelView::OnUpdateViewAutoSpawn(CCmdUI& ui)
{
    ui.SetCheck(m_autoSpawn);
}

void COstrelView::OnAppAbout()
{
    OnSimStop();
    // The application's own About handler shows the box.
    if (CWinApp* app = AfxGetApp())
        app->OnCmdMsg(ID_APP_ABOUT, CCmdCode::Execute, nullptr);
}

void COstrelView::OnSize(int cx, int cy)
{
    m_clientWidth = cx;
    m_clientHeight = cy;
    if (m_backBuffer)
        RenderSlide();
}

// An angle that leaves 0..359 jumps to the other end instead of wrapping by 360.
int COstrelView::WrapAngle(int angle)
{
    if (angle < 0)
        return 359;
    if (angle > 359)
        return 0;
    return angle;
}

void COstrelView::OnLButtonDown(Qt::KeyboardModifiers, QPoint point)
{
    m_lastMouseX = point.x();
    m_lastMouseY = point.y();
    m_leftButtonHeld = true;
    m_autoSpin = false;
}

void COstrelView::OnLButtonUp(Qt::KeyboardModifiers, QPoint)
{
    m_leftButtonHeld = false;
}

void COstrelView::OnRButtonDown(Qt::KeyboardModifiers, QPoint point)
{
    m_lastMouseX = point.x();
    m_lastMouseY = point.y();
    m_rightButtonHeld = true;
}

void COstrelView::OnRButtonUp(Qt::KeyboardModifiers, QPoint)
{
    m_rightButtonHeld = false;
}

void COstrelView::OnMouseMove(Qt::KeyboardModifiers, QPoint point)
{
    const int dx = point.x() - m_lastMouseX;
    const int dy = m_lastMouseY - point.y(); // positive when the mouse moved up
    bool changed = false;
    if (m_leftButtonHeld)
    {
        m_angleX = WrapAngle(m_angleX + dx);
        m_angleY = WrapAngle(m_angleY + dy);
        changed = true;
    }
    if (m_rightButtonHeld)
    {
        if (dy > 0 && m_zoom > MIN_ZOOM)
        {
            m_zoom -= 1.0;
            changed = true;
        }
        else if (dy < 0 && m_zoom < MAX_ZOOM)
        {
            m_zoom += 1.0;
            changed = true;
        }
    }
    if (changed)
    {
        RenderSlide();
        RedrawWindow();
        m_lastMouseX = point.x();
        m_lastMouseY = point.y();
    }
}
