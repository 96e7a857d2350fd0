// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SlideView.h"

#include "Document.h"
#include "TickCount.h"
#include "TickWork.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace
{
constexpr int OVERLAY_LEFT = 10;
constexpr int OVERLAY_TOPS[] = {10, 25, 40};
constexpr QRgb OVERLAY_COLOUR = 0xff00ff00;
constexpr double METRES_PER_INCH = 0.0254;

// Every pixel of the largest back buffer is inside the renderer's screen.
static_assert(SlideView::MAX_BACK_BUFFER_SIDE <= CRenderer::kMaxScreen);

GenerationCounts countsOf(const CSlide& slide)
{
    return {slide.GetCellCount(), slide.m_births, slide.m_stable, slide.m_deaths};
}
} // namespace

SlideView::TickHold::TickHold(SlideView& view) : m_view(view)
{
    m_view.finishTick();
    ++m_view.m_tickHolds;
}

SlideView::TickHold::~TickHold()
{
    --m_view.m_tickHolds;
}

SlideView::SlideView(Document* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    // Every paint covers the whole view, so the background is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SlideView::startTick);

    m_overlayFont = QFont(QStringLiteral("Small Fonts"));
    m_overlayFont.setStyleHint(QFont::SansSerif);
    m_overlayFont.setPointSize(7);
    // Crisp single-colour text, as the rest of the picture is.
    m_overlayFont.setStyleStrategy(QFont::NoAntialias);

    connect(document, &Document::started, this, &SlideView::restart);
    connect(document, &Document::reseeded, this, &SlideView::restartRun);
    connect(document, &Document::presetApplying, this, [this] { setZoom(PRESET_ZOOM); });
}

SlideView::~SlideView()
{
    if (m_job && m_job->thread.joinable())
        m_job->thread.join();
}

QSize SlideView::backBufferSize(QSize client, qreal pixelRatio)
{
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    const auto side = [ratio](int logical)
    { return std::clamp(int(std::ceil(std::max(logical, 0) * ratio)), 1, MAX_BACK_BUFFER_SIDE); };
    return {side(client.width()), side(client.height())};
}

void SlideView::restart()
{
    finishTick();
    // A new document starts over with a new back buffer.
    m_backImage.reset();
    m_backBuffer.reset();
    refresh();
    try
    {
        createBackBuffer();
    }
    catch (...)
    {
        fail(std::current_exception(), false);
        return;
    }
    const std::uint32_t now = GetTickCount();
    m_simulateTime = now;
    m_renderTime = now;
    m_drawTime = now;
    restartHistory();
    render();
    // The new document shows at once, not at the first tick.
    repaint();
    start();
}

void SlideView::createBackBuffer()
{
    const qreal ratio = devicePixelRatioF();
    try
    {
        allocateBackBuffer(backBufferSize(size(), ratio), ratio);
    }
    catch (const std::bad_alloc&)
    {
        throw std::runtime_error("Fail on create backbuffer bitmap");
    }
    if (!m_backImage)
        throw std::runtime_error("Fail on create back buffer dc");
}

void SlideView::fitBackBuffer()
{
    if (!m_backImage)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = backBufferSize(size(), ratio);
    if (wanted == m_backImage->size() && ratio == m_backImage->devicePixelRatio())
        return;
    // A failed resize keeps the old buffer: the picture shows what fits until the next one.
    auto oldBuffer = std::move(m_backBuffer);
    auto oldImage = std::move(m_backImage);
    try
    {
        allocateBackBuffer(wanted, ratio);
    }
    catch (const std::bad_alloc&)
    {
    }
    if (!m_backImage)
    {
        m_backBuffer = std::move(oldBuffer);
        m_backImage = std::move(oldImage);
    }
}

// The overlay text is written into the surface's pixels through the image. Drawn at the
// window's pixel ratio, the overlay keeps its logical place and size and the picture maps
// one to one onto the device's pixels; point sizes are measured against the window's
// resolution.
std::unique_ptr<QImage> SlideView::wrapPixels(CRasterSurface& surface, qreal pixelRatio) const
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
void SlideView::allocateBackBuffer(QSize bufferSize, qreal pixelRatio)
{
    m_backImage.reset();
    m_backBuffer = std::make_unique<CRasterSurface>(bufferSize.width(), bufferSize.height());
    auto image = wrapPixels(*m_backBuffer, pixelRatio);
    if (!image->isNull())
        m_backImage = std::move(image);
}

void SlideView::refresh()
{
    finishTick();
    m_renderer.BuildGradient(m_document->farColor(), m_document->nearColor());
    if (m_backImage)
    {
        render();
        repaint();
    }
}

void SlideView::restartRun()
{
    finishTick();
    restartHistory();
    refresh();
}

void SlideView::render()
{
    if (!m_backBuffer)
        return;
    if (m_job)
    {
        m_renderPending = true;
        return;
    }
    fitBackBuffer();
    m_renderTime = m_renderer.RenderSlide(m_document->slide(), renderParams(), *m_backBuffer);
    m_renderPending = false;
}

// The picture is made in device pixels: the projection and the cells scale with the ratio,
// and the client area in device pixels is what it is centred on.
CRenderParams SlideView::renderParams() const
{
    const qreal ratio = m_backImage->devicePixelRatio();
    const QSize client = backBufferSize(size(), ratio);
    CRenderParams params{};
    params.angleX = m_angleX;
    params.angleY = m_angleY;
    params.zoom = m_zoom * ratio;
    params.width = std::min(client.width(), m_backBuffer->Width());
    params.height = std::min(client.height(), m_backBuffer->Height());
    params.drawStyle = m_document->drawStyle();
    params.pixelRatio = ratio;
    return params;
}

void SlideView::restartHistory()
{
    m_history.restart(countsOf(m_document->slide()));
    emit historyChanged();
}

QString SlideView::overlayLine(int line) const
{
    switch (line)
    {
    case 0:
        return QStringLiteral("View  X: %1  Y: %2  Zoom: %3")
            .arg(static_cast<std::uint32_t>(m_angleX))
            .arg(static_cast<std::uint32_t>(m_angleY))
            .arg(static_cast<std::uint32_t>(static_cast<std::int32_t>(m_zoom)));
    case 1:
    {
        // While a worker steps the slide, the counters are those of the picture shown.
        const GenerationCounts counts = m_job ? m_job->shownCounts : countsOf(m_document->slide());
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

void SlideView::writeOverlay()
{
    QPainter painter(m_backImage.get());
    painter.setFont(m_overlayFont);
    painter.setPen(QColor::fromRgb(OVERLAY_COLOUR));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int lineHeight = painter.fontMetrics().height();
    const int width = int(m_backImage->deviceIndependentSize().width());
    for (int line = 0; line < 3; ++line)
    {
        const QRect box(OVERLAY_LEFT, OVERLAY_TOPS[line], width - OVERLAY_LEFT, lineHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, overlayLine(line));
    }
}

void SlideView::paintEvent(QPaintEvent*)
{
    const std::uint32_t start = GetTickCount();
    QPainter dc(this);
    if (!m_backImage)
    {
        dc.fillRect(rect(), Qt::black);
        return;
    }
    writeOverlay();
    const qreal ratio = m_backImage->devicePixelRatio();
    const QSizeF picture = m_backImage->deviceIndependentSize();
    const int cx = std::min(width(), int(picture.width()));
    const int cy = std::min(height(), int(picture.height()));
    dc.drawImage(QRectF(0, 0, cx, cy), *m_backImage, QRectF(0, 0, cx * ratio, cy * ratio));
    // Beyond the back buffer there is nothing to show.
    if (width() > cx)
        dc.fillRect(cx, 0, width() - cx, height(), Qt::black);
    if (height() > cy)
        dc.fillRect(0, cy, cx, height() - cy, Qt::black);
    m_drawTime = GetTickCount() - start;
}

void SlideView::spin()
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

void SlideView::simulationTick()
{
    finishTick();
    spin();
    TickWork work;
    work.slide = &m_document->slide();
    work.renderer = &m_renderer;
    work.autoSpawn = m_autoSpawn;
    work.spawn = m_spawn;
    // Without a back buffer yet, the step alone.
    if (m_backBuffer)
    {
        fitBackBuffer();
        work.surface = m_backBuffer.get();
        work.params = renderParams();
    }
    work.run();
    applyTick(work);
}

void SlideView::startTick()
{
    // The tick before has not been shown yet, or someone is at work on the slide: this one is
    // skipped, as a busy timer's are.
    if (m_job || m_tickHolds > 0)
        return;
    if (!m_backBuffer)
    {
        simulationTick();
        return;
    }
    fitBackBuffer();
    auto job = std::make_unique<TickJob>();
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
        simulationTick();
        return;
    }
    spin();
    TickWork& work = job->work;
    work.slide = &m_document->slide();
    work.renderer = &m_renderer;
    work.surface = job->surface.get();
    work.params = renderParams();
    work.autoSpawn = m_autoSpawn;
    work.spawn = m_spawn;
    job->shownCounts = countsOf(m_document->slide());
    TickJob* running = job.get();
    m_job = std::move(job);
    m_renderPending = false;
    try
    {
        running->thread = std::thread(
            [this, running]
            {
                running->work.run();
                // Back on the window's thread; dropped if the view has gone meanwhile.
                QMetaObject::invokeMethod(
                    this, [this] { onTickFinished(); }, Qt::QueuedConnection);
            });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the tick runs here.
        m_spareBuffer = std::move(m_job->surface);
        m_job.reset();
        simulationTick();
    }
}

void SlideView::onTickFinished()
{
    if (m_job)
        finishTick();
}

void SlideView::finishTick()
{
    if (!m_job)
        return;
    if (m_job->thread.joinable())
        m_job->thread.join();
    std::unique_ptr<TickJob> job = std::move(m_job);
    const TickWork& work = job->work;
    if (!work.outOfMemory && !work.failure && m_backBuffer &&
        job->surface->Width() == m_backBuffer->Width() &&
        job->surface->Height() == m_backBuffer->Height())
    {
        // The finished picture becomes the one shown; the old buffer is the next one's.
        std::swap(job->surface, m_backBuffer);
        auto image = wrapPixels(*m_backBuffer, m_backImage->devicePixelRatio());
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
    applyTick(work);
}

void SlideView::applyTick(const TickWork& work)
{
    m_spawn = work.spawn;
    if (work.failure || work.outOfMemory)
    {
        // The step leaves the slide whole when it fails.
        fail(work.failure ? work.failure : std::make_exception_ptr(std::bad_alloc()), true);
        return;
    }
    m_simulateTime = work.simulateTime;
    m_renderTime = work.renderTime;
    m_history.add(work.counts);
    if (m_renderPending)
        render();
    repaint();
    emit historyChanged();
}

void SlideView::fail(std::exception_ptr error, bool tick)
{
    stop();
    if (m_failing)
        return;
    m_failing = true;
    emit failed(error, tick);
    m_failing = false;
}

void SlideView::start()
{
    m_timer.start(std::max(int(m_document->speed()), MIN_TIMER_PERIOD));
}

void SlideView::stop()
{
    m_timer.stop();
}

void SlideView::step()
{
    stop();
    simulationTick();
}

void SlideView::setZoom(double zoom)
{
    m_zoom = zoom;
}

void SlideView::setAngles(int angleX, int angleY)
{
    m_angleX = wrapAngle(angleX);
    m_angleY = wrapAngle(angleY);
}

void SlideView::zoomIn()
{
    if (m_zoom < MAX_ZOOM)
    {
        m_zoom += 1.0;
        render();
        repaint();
    }
}

void SlideView::zoomOut()
{
    if (m_zoom > MIN_ZOOM)
    {
        m_zoom -= 1.0;
        render();
        repaint();
    }
}

void SlideView::setAutoSpin(bool on)
{
    if (m_autoSpin == on)
        return;
    m_autoSpin = on;
    emit autoSpinChanged(on);
}

void SlideView::setAutoSpawn(bool on)
{
    if (m_autoSpawn == on)
        return;
    m_autoSpawn = on;
    emit autoSpawnChanged(on);
}

QImage SlideView::picture()
{
    if (!m_backImage)
        return {};
    writeOverlay();
    return m_backImage->copy();
}

bool SlideView::event(QEvent* event)
{
    try
    {
        return QWidget::event(event);
    }
    catch (...)
    {
        fail(std::current_exception(), false);
    }
    return true;
}

void SlideView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_backBuffer)
        render();
}

// An angle that leaves 0..359 jumps to the other end instead of wrapping by 360.
int SlideView::wrapAngle(int angle)
{
    if (angle < 0)
        return 359;
    if (angle > 359)
        return 0;
    return angle;
}

// While a button is held the window system keeps sending the view the mouse's moves, so no
// explicit capture is needed.
void SlideView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_lastMouse = event->position().toPoint();
        m_leftButtonHeld = true;
        setAutoSpin(false);
    }
    else if (event->button() == Qt::RightButton)
    {
        m_lastMouse = event->position().toPoint();
        m_rightButtonHeld = true;
    }
    else
    {
        QWidget::mousePressEvent(event);
    }
}

void SlideView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftButtonHeld = false;
    else if (event->button() == Qt::RightButton)
        m_rightButtonHeld = false;
    else
        QWidget::mouseReleaseEvent(event);
}

void SlideView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int dx = point.x() - m_lastMouse.x();
    const int dy = m_lastMouse.y() - point.y(); // positive when the mouse moved up
    bool changed = false;
    if (m_leftButtonHeld)
    {
        m_angleX = wrapAngle(m_angleX + dx);
        m_angleY = wrapAngle(m_angleY + dy);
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
        render();
        repaint();
        m_lastMouse = point;
    }
}
