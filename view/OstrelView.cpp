// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelView.h"

#include "CommandIds.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "OstrelDoc.h"
#include "PopulationPlot.h"
#include "StandardIds.h"
#include "TickCount.h"
#include "TickWork.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>
#include <utility>

namespace
{
constexpr int OVERLAY_LEFT = 10;
constexpr int OVERLAY_TOPS[] = {10, 25, 40};
constexpr QRgb OVERLAY_COLOUR = 0xff00ff00;
constexpr double METRES_PER_INCH = 0.0254;

QString Tr(const char* text)
{
    return QCoreApplication::translate("COstrelView", text);
}

// Every pixel of the largest back buffer is inside the renderer's screen.
static_assert(COstrelView::MAX_BACK_BUFFER_SIDE <= CRenderer::kMaxScreen);

CGenerationCounts CountsOf(const CSlide& slide)
{
    return {slide.GetCellCount(), slide.m_births, slide.m_stable, slide.m_deaths};
}
} // namespace

// These take effect at once whatever the load.
bool COstrelView::LeavesSlideAlone(int id)
{
    switch (id)
    {
    case ID_SIM_START:
    case ID_SIM_STOP:
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_AUTO_SPIN:
    case ID_VIEW_AUTO_SPAWN:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_VIEW_LIFE_RULES:
    case ID_VIEW_POPULATION:
    case ID_APP_ABOUT:
        return true;
    default:
        return false;
    }
}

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
        Command(ID_FILE_SAVE_PICTURE, [this] { OnFileSavePicture(); }),
    });
}

COstrelView::~COstrelView()
{
    if (m_job && m_job->thread.joinable())
        m_job->thread.join();
    if (m_plot && m_plot->GetHistory() == &m_history)
        m_plot->SetHistory(nullptr);
    ReleaseBackBuffer();
}

COstrelDoc* COstrelView::GetDocument() const
{
    return dynamic_cast<COstrelDoc*>(CView::GetDocument());
}

QSize COstrelView::BackBufferSize(QSize client, qreal pixelRatio)
{
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    const auto side = [ratio](int logical)
    { return std::clamp(int(std::ceil(std::max(logical, 0) * ratio)), 1, MAX_BACK_BUFFER_SIDE); };
    return {side(client.width()), side(client.height())};
}

bool COstrelView::OnCmdMsg(int id, CCmdCode code, CCmdUI* ui)
{
    if (code != CCmdCode::Execute || LeavesSlideAlone(id))
        return CView::OnCmdMsg(id, code, ui);
    FinishTick();
    HoldTicks();
    try
    {
        const bool handled = CView::OnCmdMsg(id, code, ui);
        ReleaseTicks();
        return handled;
    }
    catch (...)
    {
        ReleaseTicks();
        throw;
    }
}

void COstrelView::OnInitialUpdate()
{
    FinishTick();
    // A new document in the same frame starts over with a new back buffer.
    if (m_backBuffer)
        ReleaseBackBuffer();
    CView::OnInitialUpdate();
    if (CFrameWnd* frame = GetParentFrame())
    {
        m_plot = frame->findChild<CPopulationPlot*>();
        if (m_plot)
            m_plot->SetHistory(&m_history);
    }
    CreateBackBuffer();
    const std::uint32_t now = GetTickCount();
    m_simulateTime = now;
    m_renderTime = now;
    m_drawTime = now;
    RestartHistory();
    RenderSlide();
    // The new document shows at once, not at the first tick.
    RedrawWindow();
    OnSimStart();
}

void COstrelView::CreateBackBuffer()
{
    const qreal ratio = devicePixelRatioF();
    try
    {
        AllocateBackBuffer(BackBufferSize({m_clientWidth, m_clientHeight}, ratio), ratio);
    }
    catch (const std::bad_alloc&)
    {
        AfxMessageBox(QStringLiteral("Fail on create backbuffer bitmap"));
        AfxThrowResourceException();
    }
    if (!m_backImage)
    {
        AfxMessageBox(QStringLiteral("Fail on create back buffer dc"));
        AfxThrowResourceException();
    }
}

void COstrelView::FitBackBuffer()
{
    if (!m_backImage)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize size = BackBufferSize({m_clientWidth, m_clientHeight}, ratio);
    if (size == m_backImage->size() && ratio == m_backImage->devicePixelRatio())
        return;
    // A failed resize keeps the old buffer: the picture shows what fits until the next one.
    auto oldBuffer = std::move(m_backBuffer);
    auto oldImage = std::move(m_backImage);
    auto oldFont = std::move(m_overlayFont);
    try
    {
        AllocateBackBuffer(size, ratio);
    }
    catch (const std::bad_alloc&)
    {
    }
    if (!m_backImage)
    {
        m_backBuffer = std::move(oldBuffer);
        m_backImage = std::move(oldImage);
        m_overlayFont = std::move(oldFont);
    }
}

// The overlay text is written into the surface's pixels through the image. Drawn at the
// window's pixel ratio, the overlay keeps its logical place and size and the picture maps
// one to one onto the device's pixels; point sizes are measured against the window's
// resolution.
std::unique_ptr<QImage> COstrelView::WrapPixels(CRasterSurface& surface, qreal pixelRatio) const
{
    auto image =
        std::make_unique<QImage>(reinterpret_cast<uchar*>(surface.Pixels()), surface.Width(),
                                 surface.Height(), 4 * surface.Width(), QImage::Format_RGB32);
    if (image->isNull())
        return image;
    image->setDevicePixelRatio(pixelRatio);
    image->setDotsPerMeterX(qRound(logicalDpiX() / METRES_PER_INCH));
    image->setDotsPerMeterY(qRound(logicalDpiY() / METRES_PER_INCH));
    return image;
}

// Leaves m_backImage null when the pixels cannot be wrapped; throws std::bad_alloc when
// they cannot be had.
void COstrelView::AllocateBackBuffer(QSize size, qreal pixelRatio)
{
    m_backImage.reset();
    m_backBuffer = std::make_unique<CRasterSurface>(size.width(), size.height());
    auto image = WrapPixels(*m_backBuffer, pixelRatio);
    if (image->isNull())
        return;
    m_backImage = std::move(image);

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

void COstrelView::OnUpdate(CView*, long hint, void*)
{
    FinishTick();
    const COstrelDoc* doc = GetDocument();
    if (doc)
        m_renderer.BuildGradient(doc->Color1, doc->Color2);
    if (hint == HINT_SLIDE_RESEEDED)
        RestartHistory();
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
    if (m_job)
    {
        m_renderPending = true;
        return;
    }
    FitBackBuffer();
    m_renderTime = m_renderer.RenderSlide(doc->m_slide, MakeRenderParams(), *m_backBuffer);
    m_renderPending = false;
}

// The picture is made in device pixels: the projection and the cells scale with the ratio,
// and the client area in device pixels is what it is centred on.
CRenderParams COstrelView::MakeRenderParams() const
{
    const qreal ratio = m_backImage->devicePixelRatio();
    const QSize client = BackBufferSize({m_clientWidth, m_clientHeight}, ratio);
    CRenderParams params{};
    params.angleX = m_angleX;
    params.angleY = m_angleY;
    params.zoom = m_zoom * ratio;
    params.width = std::min(client.width(), m_backBuffer->Width());
    params.height = std::min(client.height(), m_backBuffer->Height());
    params.cellType = GetDocument()->CellType;
    params.pixelRatio = ratio;
    return params;
}

void COstrelView::RestartHistory()
{
    if (const COstrelDoc* doc = GetDocument())
        m_history.Restart(CountsOf(doc->m_slide));
    if (m_plot)
        m_plot->update();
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
    {
        if (!doc)
            return {};
        // While a worker steps the slide, the counters are those of the picture shown.
        const CGenerationCounts counts = m_job ? m_job->shownCounts : CountsOf(doc->m_slide);
        return QStringLiteral("Stats  Cells: %1  Birth: %2  Stable: %3  Death: %4")
            .arg(counts.population)
            .arg(counts.births)
            .arg(counts.stable)
            .arg(counts.deaths);
    }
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
    const int width = int(m_backImage->deviceIndependentSize().width());
    for (int line = 0; line < 3; ++line)
    {
        const QRect box(OVERLAY_LEFT, OVERLAY_TOPS[line], width - OVERLAY_LEFT, lineHeight);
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
    const qreal ratio = m_backImage->devicePixelRatio();
    const QSizeF picture = m_backImage->deviceIndependentSize();
    const int cx = std::min(m_clientWidth, int(picture.width()));
    const int cy = std::min(m_clientHeight, int(picture.height()));
    dc.drawImage(QRectF(0, 0, cx, cy), *m_backImage, QRectF(0, 0, cx * ratio, cy * ratio));
    // Beyond the back buffer there is nothing to show.
    if (width() > cx)
        dc.fillRect(cx, 0, width() - cx, height(), Qt::black);
    if (height() > cy)
        dc.fillRect(0, cy, cx, height() - cy, Qt::black);
    m_drawTime = GetTickCount() - start;
}

void COstrelView::Spin()
{
    if (!m_autoSpin)
        return;
    m_angleX += 4;
    m_angleY += 3;
    if (m_angleX > 359)
        m_angleX = 0;
    if (m_angleY > 359)
        m_angleY = 0;
}

void COstrelView::SimulationTick()
{
    FinishTick();
    COstrelDoc* doc = GetDocument();
    if (!doc)
        return;
    Spin();
    CTickWork work;
    work.slide = &doc->m_slide;
    work.renderer = &m_renderer;
    work.autoSpawn = m_autoSpawn;
    work.spawn = m_spawn;
    // Without a back buffer yet, the step alone.
    if (m_backBuffer)
    {
        FitBackBuffer();
        work.surface = m_backBuffer.get();
        work.params = MakeRenderParams();
    }
    work.Run();
    ApplyTick(work);
}

void COstrelView::StartTick()
{
    COstrelDoc* doc = GetDocument();
    // The tick before has not been shown yet, or a command is at work on the slide: this
    // one is skipped, as a busy timer's are.
    if (!doc || m_job || m_tickHolds > 0)
        return;
    if (!m_backBuffer)
    {
        SimulationTick();
        return;
    }
    FitBackBuffer();
    auto job = std::make_unique<CTickJob>();
    try
    {
        if (m_spareBuffer && m_spareBuffer->Width() == m_backBuffer->Width() &&
            m_spareBuffer->Height() == m_backBuffer->Height())
            job->surface = std::move(m_spareBuffer);
        else
            job->surface =
                std::make_unique<CRasterSurface>(m_backBuffer->Width(), m_backBuffer->Height());
    }
    catch (const std::bad_alloc&)
    {
        // No second buffer: the tick runs here, as it always could.
        SimulationTick();
        return;
    }
    Spin();
    CTickWork& work = job->work;
    work.slide = &doc->m_slide;
    work.renderer = &m_renderer;
    work.surface = job->surface.get();
    work.params = MakeRenderParams();
    work.autoSpawn = m_autoSpawn;
    work.spawn = m_spawn;
    job->shownCounts = CountsOf(doc->m_slide);
    CTickJob* running = job.get();
    m_job = std::move(job);
    m_renderPending = false;
    try
    {
        running->thread = std::thread(
            [this, running]
            {
                running->work.Run();
                // Back on the window's thread; dropped if the view has gone meanwhile.
                QMetaObject::invokeMethod(
                    this, [this] { OnTickFinished(); }, Qt::QueuedConnection);
            });
    }
    catch (const std::system_error&)
    {
        m_spareBuffer = std::move(m_job->surface);
        m_job.reset();
        SimulationTick();
    }
}

void COstrelView::OnTickFinished()
{
    if (m_job)
        FinishTick();
}

void COstrelView::FinishTick()
{
    if (!m_job)
        return;
    if (m_job->thread.joinable())
        m_job->thread.join();
    std::unique_ptr<CTickJob> job = std::move(m_job);
    const CTickWork& work = job->work;
    if (!work.outOfMemory && !work.failure && m_backBuffer &&
        job->surface->Width() == m_backBuffer->Width() &&
        job->surface->Height() == m_backBuffer->Height())
    {
        // The finished picture becomes the one shown; the old buffer is the next one's.
        std::swap(job->surface, m_backBuffer);
        const qreal ratio = m_backImage->devicePixelRatio();
        auto image = WrapPixels(*m_backBuffer, ratio);
        // Wrapping pixels that exist allocates little: should it fail, the old one shows.
        if (!image->isNull())
            m_backImage = std::move(image);
        else
            std::swap(job->surface, m_backBuffer);
    }
    else if (!work.outOfMemory && !work.failure)
    {
        // The window changed size meanwhile: the picture is made again at the new one.
        m_renderPending = true;
    }
    m_spareBuffer = std::move(job->surface);
    ApplyTick(work);
}

void COstrelView::ApplyTick(const CTickWork& work)
{
    m_spawn = work.spawn;
    if (work.failure)
    {
        OnSimStop();
        std::rethrow_exception(work.failure);
    }
    if (work.outOfMemory)
    {
        OnSimulationFailed();
        return;
    }
    m_simulateTime = work.simulateTime;
    m_renderTime = work.renderTime;
    m_history.Add(work.counts);
    if (m_renderPending)
        RenderSlide();
    RedrawWindow();
    if (m_plot)
        m_plot->update();
}

void COstrelView::OnSimulationFailed()
{
    // The step leaves the slide whole when it fails: show it as it is.
    OnSimStop();
    RenderSlide();
    RedrawWindow();
    AfxMessageBox(Tr("Not enough memory to continue the simulation."));
}

void COstrelView::OnTimer(int)
{
    StartTick();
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

QImage COstrelView::GetPicture()
{
    if (!m_backImage)
        return {};
    WriteOverlay();
    return m_backImage->copy();
}

void COstrelView::OnFileSavePicture()
{
    // The picture of the moment of the command, whatever the run does while the user types.
    const QImage picture = GetPicture();
    if (picture.isNull())
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, Tr("Save Picture"), Tr("slide.png"),
                                     Tr("PNG image (*.png);;JPEG image (*.jpg *.jpeg)"));
    if (!path.isEmpty())
        WritePicture(picture, path);
}

bool COstrelView::WritePicture(const QImage& picture, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
    QImageWriter writer(suffix.isEmpty() ? path + QStringLiteral(".png") : path,
                        jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (writer.write(picture))
        return true;
    AfxMessageBox(Tr("Cannot save the picture to %1: %2")
                      .arg(QDir::toNativeSeparators(writer.fileName()), writer.errorString()));
    return false;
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
