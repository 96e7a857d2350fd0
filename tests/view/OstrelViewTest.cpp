// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelView.h"
#include "AppFixture.h"
#include "CmdTarget.h"
#include "CommandIds.h"
#include "OstrelDoc.h"
#include "StandardIds.h"
#include "WhenModal.h"
#include "WinApp.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Set, the next allocation through operator new fails, once.
std::atomic<bool> g_failNextAllocation{false};
} // namespace

// Replaces the global operator new for the whole test program, so an allocation made by the view
// or the slide through new can be made to fail on demand. The flag is atomic because a tick can
// also run on a worker thread.
void* operator new(std::size_t size)
{
    // The exchange reads and clears the flag in one step, so a single allocation fails even if two
    // threads get here together, and the allocations needed to report the failure succeed again.
    if (g_failNextAllocation.exchange(false))
        throw std::bad_alloc();
    // malloc(0) may return null, which here would look like exhausted memory, so a request for
    // zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    // Goes through the form above, so an array allocation uses up the failure flag too.
    return operator new(size);
}

void operator delete(void* p) noexcept
{
    // The memory came from malloc and has to go back through free. The other delete forms are
    // replaced for the same reason: none may pair this operator new with a different allocator.
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    // The compiler may pick this sized form. The size goes unused because free needs just the
    // pointer.
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
// An application whose About entry notes whether the simulation ran when it was reached.
class CAboutApp : public CWinApp
{
public:
    explicit CAboutApp(const QString& appName) : CWinApp(appName)
    {
        // The handler captures this and reads m_view when the command arrives, not when it is
        // registered, so the view can be set later. With no view set it notes false.
        AddCommandTable({Command(ID_APP_ABOUT,
                                 [this]
                                 {
                                     ++m_abouts;
                                     m_timerRanAtAbout =
                                         m_view && m_view->IsTimerRunning(COstrelView::SIM_TIMER);
                                 })});
    }
    // Not owned. init() sets it once the view exists.
    COstrelView* m_view = nullptr;
    int m_abouts = 0;
    // Starts as true, so a test that expects the simulation to be stopped cannot pass merely
    // because the handler never ran.
    bool m_timerRanAtAbout = true;
};

// Delivers one mouse event synchronously: the widget has handled it when this returns. `button` is
// the one that changed, so a move passes NoButton; `held` is the set still down after the event,
// so a release passes NoButton there.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint point,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Asks for the state as a menu would: an Update message carries a CCmdUI that the handler fills
// in. The result is false for an unchecked command and also for one that nobody handles.
bool IsChecked(CCmdTarget& target, int id)
{
    CCmdUI ui(id);
    return target.OnCmdMsg(id, CCmdCode::Update, &ui) && ui.m_checked;
}
} // namespace

// The slide view: start-up state, overlay, drags, zoom, auto-spin, auto-spawn, timer and the
// picture it paints.
class OstrelViewTest : public QObject, protected CAppFixture<CAboutApp>
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so no test sees another's
    // slide or angles. The simulation timer already runs when it ends; tests that need a slide
    // that stands still stop it first.
    void init()
    {
        StartApp();
        m_doc = std::make_unique<COstrelDoc>();
        QVERIFY(m_doc->OnNewDocument());
        m_view = std::make_unique<COstrelView>();
        m_app->m_view = m_view.get();
        m_view->resize(400, 300);
        m_doc->AddView(m_view.get());
        m_view->show();
        // A failed check here makes Qt Test skip the test function, so no test goes on with a
        // window that never appeared.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Comes last, when the view has its document, its size and an exposed window.
        m_view->OnInitialUpdate();
    }
    void cleanup()
    {
        // Reverse order of init(): the view, which works on the document, goes before it, and the
        // application ends last.
        m_view.reset();
        m_doc.reset();
        StopApp();
    }

    void startsWithItsInitialState()
    {
        QCOMPARE(m_view->GetAngleX(), 140);
        QCOMPARE(m_view->GetAngleY(), 45);
        QCOMPARE(m_view->GetZoom(), 14.0);
        QVERIFY(!IsChecked(*m_view, ID_VIEW_AUTO_SPIN));
        QVERIFY(IsChecked(*m_view, ID_VIEW_AUTO_SPAWN));
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QCOMPARE(m_view->GetTimerPeriod(COstrelView::SIM_TIMER), m_doc->Speed);
        QCOMPARE(m_view->OverlayLine(0), QString("View  X: 140  Y: 45  Zoom: 14"));
    }

    void overlayReportsCountersAndTimes()
    {
        // With the timer stopped, the counters read from the slide and those in the overlay belong
        // to the same generation.
        m_view->OnSimStop();
        CSlide& slide = m_doc->m_slide;
        QCOMPARE(m_view->OverlayLine(1),
                 QString("Stats  Cells: %1  Birth: %2  Stable: %3  Death: %4")
                     .arg(slide.GetCellCount())
                     .arg(slide.m_births)
                     .arg(slide.m_stable)
                     .arg(slide.m_deaths));
        // Until the first tick the simulate time is the raw tick count of the initial update.
        const QString before = m_view->OverlayLine(2);
        QVERIFY(before.startsWith("Times  Simulate: "));
        // Split at single spaces, "Times  Simulate: 123" gives "Times", an empty field from the
        // double space, "Simulate:" and "123", so field 3 is the number. The limit of 1000 tells a
        // raw tick count from the duration of one step.
        QVERIFY(before.section(' ', 3, 3).toULongLong() > 1000);
        m_view->OnSimStep();
        QVERIFY(m_view->OverlayLine(2).section(' ', 3, 3).toULongLong() < 1000);
        QCOMPARE(m_view->OverlayLine(1),
                 QString("Stats  Cells: %1  Birth: %2  Stable: %3  Death: %4")
                     .arg(slide.GetCellCount())
                     .arg(slide.m_births)
                     .arg(slide.m_stable)
                     .arg(slide.m_deaths));
        // The overlay cuts the fraction off and does not round: 2.9 shows as 2.
        m_view->SetZoom(2.9);
        QCOMPARE(m_view->OverlayLine(0), QString("View  X: 140  Y: 45  Zoom: 2"));
    }

    void leftDragRotatesWithWrap_data()
    {
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("startY");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<int>("endX");
        QTest::addColumn<int>("endY");
        // An angle that leaves 0..359 jumps to the opposite end and does not carry the excess
        // over: 2 - 5 = -3 gives 359, not 357, and 358 + 5 = 363 gives 0, not 3.
        QTest::newRow("left past 0") << 2 << 45 << QPoint(-5, 0) << 359 << 45;
        QTest::newRow("right past 359") << 358 << 45 << QPoint(5, 0) << 0 << 45;
        QTest::newRow("down past 0") << 140 << 2 << QPoint(0, 5) << 140 << 359;
        QTest::newRow("up past 359") << 140 << 358 << QPoint(0, -5) << 140 << 0;
        // Moving right adds to X and moving up adds to Y: 140 + 10 = 150 and 45 - (-3) = 48.
        QTest::newRow("inside") << 140 << 45 << QPoint(10, -3) << 150 << 48;
    }
    void leftDragRotatesWithWrap()
    {
        QFETCH(int, startX);
        QFETCH(int, startY);
        QFETCH(QPoint, move);
        QFETCH(int, endX);
        QFETCH(int, endY);
        m_view->SetAngles(startX, startY);
        const QPoint from(200, 150);
        // The press fixes the point from which the following move is measured, so the angles
        // change by exactly `move`.
        SendMouse(m_view.get(), QEvent::MouseButtonPress, Qt::LeftButton, from, Qt::LeftButton);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, from + move, Qt::LeftButton);
        SendMouse(m_view.get(), QEvent::MouseButtonRelease, Qt::LeftButton, from + move,
                  Qt::NoButton);
        QCOMPARE(m_view->GetAngleX(), endX);
        QCOMPARE(m_view->GetAngleY(), endY);
        // Released: a further move turns nothing.
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, from, Qt::NoButton);
        // The pointer went back to its starting point, so a drag that was still active would have
        // turned X back towards startX.
        QCOMPARE(m_view->GetAngleX(), endX);
    }

    void rightDragZoomsOneStepAndHoldsReferenceAtLimit()
    {
        // The lower zoom limit, so that the first upward move has nothing left to take away.
        m_view->SetZoom(1.0);
        SendMouse(m_view.get(), QEvent::MouseButtonPress, Qt::RightButton, {50, 100},
                  Qt::RightButton);
        // Moving up zooms out, which the limit refuses. The reference stays at the press height of
        // 100 and does not follow the pointer to 90.
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 90}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 1.0);
        // Still above the reference point of 100: still a zoom out, so nothing.
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 95}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 1.0);
        // 105 lies below the reference of 100, so this is the first move that zooms in. Had the
        // reference followed the pointer to 90, the move to 95 would already have done so.
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 105}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 2.0);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 290}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 3.0); // one step however far
        // The right button leaves the rotation alone.
        QCOMPARE(m_view->GetAngleX(), 140);
        // The upper limit: 299 is below 290, so the next move asks for another step in and is
        // refused.
        m_view->SetZoom(40.0);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 299}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 40.0);
        SendMouse(m_view.get(), QEvent::MouseButtonRelease, Qt::RightButton, {50, 299},
                  Qt::NoButton);
    }

    void leftPressEndsAutoSpinRightPressDoesNot()
    {
        // Auto-spin is off at the start, so one toggle switches it on. The presses and releases
        // that follow share one point, so it is the press that matters and not a drag.
        m_view->OnViewAutoSpin();
        SendMouse(m_view.get(), QEvent::MouseButtonPress, Qt::RightButton, {5, 5}, Qt::RightButton);
        SendMouse(m_view.get(), QEvent::MouseButtonRelease, Qt::RightButton, {5, 5}, Qt::NoButton);
        QVERIFY(m_view->IsAutoSpin());
        SendMouse(m_view.get(), QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}, Qt::LeftButton);
        SendMouse(m_view.get(), QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5}, Qt::NoButton);
        QVERIFY(!m_view->IsAutoSpin());
        QVERIFY(!IsChecked(*m_view, ID_VIEW_AUTO_SPIN));
    }

    void zoomCommandsStayWithinLimits_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("command");
        QTest::addColumn<double>("expected");
        // A command moves the zoom by one whole step between 1 and 40. At either limit it changes
        // nothing, while 39 still reaches 40.
        QTest::newRow("in at 40") << 40.0 << ID_VIEW_ZOOM_IN << 40.0;
        QTest::newRow("out at 1") << 1.0 << ID_VIEW_ZOOM_OUT << 1.0;
        QTest::newRow("in") << 14.0 << ID_VIEW_ZOOM_IN << 15.0;
        QTest::newRow("out") << 14.0 << ID_VIEW_ZOOM_OUT << 13.0;
        QTest::newRow("in at 39") << 39.0 << ID_VIEW_ZOOM_IN << 40.0;
    }
    void zoomCommandsStayWithinLimits()
    {
        QFETCH(double, zoom);
        QFETCH(int, command);
        QFETCH(double, expected);
        m_view->SetZoom(zoom);
        // The command counts as handled even where the limit leaves the zoom unchanged.
        QVERIFY(m_view->OnCmdMsg(command, CCmdCode::Execute, nullptr));
        QCOMPARE(m_view->GetZoom(), expected);
    }

    void autoSpinTurnsAndJumpsToZero_data()
    {
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("startY");
        QTest::addColumn<int>("endX");
        QTest::addColumn<int>("endY");
        // One tick turns X by 4 and Y by 3.
        QTest::newRow("steps") << 140 << 45 << 144 << 48;
        // 357 + 4 and 358 + 3 both make 361, which jumps to 0 and does not wrap to 1.
        QTest::newRow("both past 359") << 357 << 358 << 0 << 0;
        // 355 + 4 and 356 + 3 both make 359, the last angle that is kept.
        QTest::newRow("exactly 359") << 355 << 356 << 359 << 359;
    }
    void autoSpinTurnsAndJumpsToZero()
    {
        QFETCH(int, startX);
        QFETCH(int, startY);
        QFETCH(int, endX);
        QFETCH(int, endY);
        // Stopped, so the single SimulationTick() below is the one thing that turns the view.
        m_view->OnSimStop();
        m_view->SetAngles(startX, startY);
        QVERIFY(m_view->OnCmdMsg(ID_VIEW_AUTO_SPIN, CCmdCode::Execute, nullptr));
        QVERIFY(IsChecked(*m_view, ID_VIEW_AUTO_SPIN));
        m_view->SimulationTick();
        QCOMPARE(m_view->GetAngleX(), endX);
        QCOMPARE(m_view->GetAngleY(), endY);
    }

    void autoSpawnAddsClusterOnEleventhUnchangedTick()
    {
        // The ticks are made by hand below, so the timer must not add any of its own.
        m_view->OnSimStop();
        m_doc->m_slide.EraseAll(); // an empty slide stays empty: the count never changes
        for (int tick = 1; tick <= 5; ++tick)
            m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 5);
        // Switched off, the count waits where it stood.
        QVERIFY(m_view->OnCmdMsg(ID_VIEW_AUTO_SPAWN, CCmdCode::Execute, nullptr));
        QVERIFY(!IsChecked(*m_view, ID_VIEW_AUTO_SPAWN));
        // Twenty ticks are more than enough to pass the limit if they were counted while
        // auto-spawn is off.
        for (int tick = 0; tick < 20; ++tick)
            m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 5);
        QCOMPARE(m_doc->m_slide.GetCellCount(), 0u);
        QVERIFY(m_view->OnCmdMsg(ID_VIEW_AUTO_SPAWN, CCmdCode::Execute, nullptr));
        for (int tick = 6; tick <= 10; ++tick)
            m_view->SimulationTick();
        // Ten unchanged ticks are still tolerated. The eleventh adds the cluster and sets the
        // count back to 0.
        QCOMPARE(m_view->GetStagnationCount(), 10);
        QCOMPARE(m_doc->m_slide.GetCellCount(), 0u);
        m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 0);
        QVERIFY(m_doc->m_slide.GetCellCount() > 0);
    }

    void stepStopsTimerAndAdvancesOneGeneration()
    {
        PlaceBlinker();
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QVERIFY(m_view->OnCmdMsg(ID_SIM_STEP, CCmdCode::Execute, nullptr));
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        // Together with the three live cells checked below, a count of 3 proves that nothing else
        // is alive: the column x = 50, y = 49..51 has become the row y = 50, x = 49..51.
        QCOMPARE(m_doc->m_slide.GetCellCount(), 3u);
        for (int x = 49; x <= 51; ++x)
            QVERIFY(m_doc->m_slide.IsAlive(x, 50, 0));
        QVERIFY(!m_doc->m_slide.IsAlive(50, 49, 0));
    }

    // The step runs out of memory: the run stops, the slide stays as it was and can go on.
    void stepShortOfMemoryStopsTheRunAndTells()
    {
        CSlide& slide = m_doc->m_slide;
        PlaceBlinker();
        // Restarts the history with the blinker as its single entry, so the sizes checked below
        // count from 1.
        m_doc->UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
        m_view->OnViewAutoSpawn(); // off: only the step allocates
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QString message;
        // Has to be set up before the tick: the message box blocks inside SimulationTick() until
        // this answer closes it. The reference to `message` therefore stays valid.
        WhenModal<QMessageBox>(
            [&](QMessageBox* box)
            {
                message = box->text();
                box->accept();
            });
        // Set last, directly before the tick, because setting up the answer above allocates as
        // well and would use up the failure.
        g_failNextAllocation = true;
        m_view->SimulationTick();
        // The flag is cleared by the allocation that fails, so this shows that the failure really
        // took place.
        QVERIFY(!g_failNextAllocation);
        QCOMPARE(message, QString("Not enough memory to continue the simulation."));
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QCOMPARE(slide.GetCellCount(), 3u);
        QVERIFY(slide.IsAlive(50, 49, 0) && slide.IsAlive(50, 51, 0));
        // The failed step adds no generation: the history still holds just the starting one.
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(1));
        // With memory again, the next step is the blinker's.
        m_view->SimulationTick();
        QVERIFY(slide.IsAlive(49, 50, 0) && slide.IsAlive(51, 50, 0));
        QVERIFY(!slide.IsAlive(50, 49, 0));
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(2));
    }

    // Ticks of the timer run on a worker; each still makes one generation and its picture.
    void timerTicksMakeEachGenerationAndItsPicture()
    {
        CSlide& slide = m_doc->m_slide;
        PlaceBlinker();
        m_doc->UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
        // Set before the start, because starting is what reads the speed for the timer period.
        m_doc->Speed = 10;
        m_view->OnSimStart();
        // Runs the event loop while it waits, so that the timer can fire and finished ticks can be
        // taken in.
        QTRY_VERIFY(m_view->GetHistory().Size() > 5);
        m_view->OnSimStop();
        // Stopping ends the timer but not a tick already on the worker. Without this wait the
        // slide and the history could still change during the checks.
        m_view->FinishTick();
        // Entry 0 is the starting slide, so the number of steps is one less than the size.
        const std::size_t generations = m_view->GetHistory().Size() - 1;
        for (std::size_t i = 0; i <= generations; ++i)
            QCOMPARE(m_view->GetHistory().At(i).population, 3u);
        // An odd count of steps leaves the blinker lying, an even one standing.
        QCOMPARE(slide.IsAlive(49, 50, 0), generations % 2 == 1);
        QCOMPARE(slide.IsAlive(50, 49, 0), generations % 2 == 0);
        // The picture shown is the one this thread makes of the slide as it stands.
        const QImage shown = m_view->GetPicture();
        // Draws the picture anew, so the one shown has to be taken before this call.
        m_view->RenderSlide();
        const QImage made = m_view->GetPicture();
        // Leaves out the overlay at the top, 60 logical pixels high, scaled to device pixels.
        const int top = int(60 * shown.devicePixelRatio());
        QCOMPARE(shown.copy(0, top, shown.width(), shown.height() - top),
                 made.copy(0, top, made.width(), made.height() - top));
    }

    void commandsOnTheSlideWaitForTheTickInFlight()
    {
        CSlide& slide = m_doc->m_slide;
        slide.EraseAll();
        m_doc->UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
        m_view->OnViewAutoSpawn(); // off: the empty slide stays empty
        // Starts the worker's tick directly. The test does not return to the event loop before the
        // step command below.
        m_view->StartTick();
        QVERIFY(m_view->IsTickRunning());
        m_view->StartTick(); // skipped: the tick before is not shown yet
        // Stop and the zoom take effect at once, the tick goes on.
        QVERIFY(m_view->OnCmdMsg(ID_SIM_STOP, CCmdCode::Execute, nullptr));
        QVERIFY(m_view->OnCmdMsg(ID_VIEW_ZOOM_IN, CCmdCode::Execute, nullptr));
        QVERIFY(m_view->IsTickRunning());
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        // Step works on the slide: the tick in flight is finished and counted first.
        QVERIFY(m_view->OnCmdMsg(ID_SIM_STEP, CCmdCode::Execute, nullptr));
        QVERIFY(!m_view->IsTickRunning());
        // The start, the tick in flight and the step make three. The skipped second StartTick()
        // adds none.
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(3));
        QCOMPARE(m_view->GetZoom(), 15.0);
    }

    void startUsesCurrentSpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("period");
        QTest::newRow("stored speed") << 250 << 250;
        // A speed of 0 is raised to a period of 10.
        QTest::newRow("zero runs at the minimum") << 0 << 10;
    }
    void startUsesCurrentSpeed()
    {
        QFETCH(int, speed);
        QFETCH(int, period);
        m_doc->Speed = speed;
        QVERIFY(m_view->OnCmdMsg(ID_SIM_START, CCmdCode::Execute, nullptr));
        QCOMPARE(m_view->GetTimerPeriod(COstrelView::SIM_TIMER), period);
        // The timer has been running since init(), so starting again must give it the new period
        // and not add a second one.
        QCOMPARE(m_view->GetTimerCount(), 1);
        QVERIFY(m_view->OnCmdMsg(ID_SIM_STOP, CCmdCode::Execute, nullptr));
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void aboutStopsSimulationBeforeTheBox()
    {
        QVERIFY(m_view->OnCmdMsg(ID_APP_ABOUT, CCmdCode::Execute, nullptr));
        QCOMPARE(m_app->m_abouts, 1);
        // The view has to stop the timer before it passes the command on to the application, not
        // after.
        QVERIFY(!m_app->m_timerRanAtAbout);
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void backBufferCoversClientInDevicePixels_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("buffer");
        QTest::newRow("ratio 1") << QSize(400, 300) << 1.0 << QSize(400, 300);
        QTest::newRow("ratio 2") << QSize(400, 300) << 2.0 << QSize(800, 600);
        // 401 * 1.5 = 601.5 and 301 * 1.5 = 451.5. Rounding up to 602 and 452 leaves no uncovered
        // strip at the edge.
        QTest::newRow("ratio 1.5 rounds up") << QSize(401, 301) << 1.5 << QSize(602, 452);
        QTest::newRow("empty") << QSize(0, 0) << 1.0 << QSize(1, 1);
        // A default QSize is -1 by -1. Like the empty one, it still gives a buffer of one pixel.
        QTest::newRow("invalid") << QSize() << 2.0 << QSize(1, 1);
        // A ratio of 0 counts as 1.
        QTest::newRow("no ratio") << QSize(10, 20) << 0.0 << QSize(10, 20);
        // The limit holds for each side separately: the width stays at the maximum while the
        // height still doubles from 10 to 20.
        QTest::newRow("beyond the largest") << QSize(COstrelView::MAX_BACK_BUFFER_SIDE, 10) << 2.0
                                            << QSize(COstrelView::MAX_BACK_BUFFER_SIDE, 20);
    }
    void backBufferCoversClientInDevicePixels()
    {
        QFETCH(QSize, client);
        QFETCH(qreal, ratio);
        QFETCH(QSize, buffer);
        QCOMPARE(COstrelView::BackBufferSize(client, ratio), buffer);
    }

    // A window larger than the screen: the buffer follows it and the picture is centred on
    // the window, not on the screen's size.
    void pictureFollowsAndIsCentredOnTheClientArea()
    {
        m_view->OnSimStop();
        m_doc->m_slide.EraseAll();
        m_doc->m_slide.FillBlock();
        m_view->SetAngles(0, 0);
        const QSize client = QGuiApplication::primaryScreen()->geometry().size() + QSize(300, 200);
        m_view->resize(client);
        const qreal ratio = m_view->devicePixelRatioF();
        const QImage* buffer = m_view->GetBackBuffer();
        QVERIFY(buffer);
        QCOMPARE(buffer->size(), client * ratio);
        QCOMPARE(buffer->devicePixelRatio(), ratio);
        QCOMPARE(buffer->deviceIndependentSize(), QSizeF(client));
        const QImage picture = m_view->GetPicture();
        double sumX = 0, sumY = 0;
        int cells = 0;
        // Below the overlay, every coloured pixel is a cell.
        for (int y = int(60 * ratio); y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xffffff) != 0)
                {
                    // The sums are in device pixels. Divided by the count and the ratio, they give
                    // the centre of the cells in window coordinates.
                    sumX += x;
                    sumY += y;
                    ++cells;
                }
        // Also ends the test before the divisions below when no cell was painted.
        QVERIFY(cells > 100);
        QVERIFY2(qAbs(sumX / cells / ratio - client.width() / 2.0) < 15,
                 qPrintable(QString::number(sumX / cells / ratio)));
        QVERIFY2(qAbs(sumY / cells / ratio - client.height() / 2.0) < 15,
                 qPrintable(QString::number(sumY / cells / ratio)));
        // Shrunk again, the buffer follows down too.
        m_view->resize(300, 200);
        QCOMPARE(m_view->GetBackBuffer()->size(), QSize(300, 200) * ratio);
    }

    // A maximised window: the picture spans the whole width, beyond 1000 pixels.
    void wideWindowIsPaintedWhole()
    {
        m_view->OnSimStop();
        CSlide& slide = m_doc->m_slide;
        slide.Preset2D(100);
        slide.EraseAll();
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                slide.AddCell(x, y, 0, true);
        m_view->SetAngles(0, 0);
        // At 14 pixels a cell, 100 cells take 1400 pixels. Around the centre of 960 that is about
        // 260 to 1660, which meets the limits of 320 and 1600 below.
        m_view->SetZoom(14.0);
        m_view->resize(1920, 1080);
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        const QImage picture = m_view->GetPicture();
        const qreal ratio = picture.devicePixelRatio();
        // Starts with the edges the wrong way round, so the first coloured pixel sets both. If
        // nothing is painted, right stays -1 and the check fails.
        int left = picture.width(), right = -1;
        for (int y = int(60 * ratio); y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xffffff) != 0)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // 100 cells 14 pixels apart, centred on 960.
        QVERIFY2(right / ratio > 1600 && left / ratio < 320,
                 qPrintable(QString("%1..%2").arg(left).arg(right)));
        QVERIFY(qAbs((left + right) / 2.0 / ratio - 960) < 15);
    }

    // What the window shows is the back buffer, one device pixel to one pixel.
    void windowShowsThePictureAtDevicePixels()
    {
        m_view->OnSimStop();
        m_doc->m_slide.FillBlock();
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        const QImage picture = m_view->GetPicture();
        // Both images need the same pixel format, or equal colours could compare as different
        // values.
        const QImage shot = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Equal sizes are required before the loops below read both images at the same
        // coordinates.
        QCOMPARE(shot.size(), picture.size());
        QCOMPARE(shot.devicePixelRatio(), picture.devicePixelRatio());
        // The times in the overlay may differ between two paints: compare below it.
        const int top = int(60 * picture.devicePixelRatio());
        int differing = 0;
        for (int y = top; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                differing += shot.pixel(x, y) != picture.pixel(x, y) ? 1 : 0;
        QCOMPARE(differing, 0);
    }

    void savedPictureEqualsTheBackBuffer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "shot.png"
                             << "shot.png" << QByteArray("png");
        // A name without an extension gets ".png" added.
        QTest::newRow("no extension") << "shot"
                                      << "shot.png" << QByteArray("png");
        // The extension is matched without regard to case, and the file keeps its name as given.
        QTest::newRow("jpeg") << "shot.JPG"
                              << "shot.JPG" << QByteArray("jpeg");
        // An unknown extension stays in the name, but the content is PNG.
        QTest::newRow("unknown extension is png") << "shot.xyz"
                                                  << "shot.xyz" << QByteArray("png");
    }
    void savedPictureEqualsTheBackBuffer()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        m_view->OnSimStop();
        m_doc->m_slide.FillBlock();
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        const QImage picture = m_view->GetPicture();
        QVERIFY(COstrelView::WritePicture(picture, m_sandbox->Path() + "/" + name));
        QImageReader reader(m_sandbox->Path() + "/" + written);
        QCOMPARE(reader.format(), format);
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), m_view->GetBackBuffer()->size());
        // JPEG loses detail, so an exact comparison of the pixels makes sense for PNG alone.
        if (format == "png")
        {
            // Overlay included: the buffer holds it once the picture is taken.
            const QImage buffer = m_view->GetBackBuffer()->convertToFormat(QImage::Format_RGB32);
            // An image that could not be read has no bits. The empty array then makes the
            // comparison fail.
            QCOMPARE(saved.constBits()
                         ? QByteArray(reinterpret_cast<const char*>(saved.constBits()),
                                      saved.sizeInBytes())
                         : QByteArray(),
                     QByteArray(reinterpret_cast<const char*>(buffer.constBits()),
                                buffer.sizeInBytes()));
        }
    }

    void unwritablePictureIsReported()
    {
        QString message;
        // Prepared before the call, because the message box holds WritePicture() until it is
        // answered.
        WhenModal<QMessageBox>(
            [&](QMessageBox* box)
            {
                message = box->text();
                box->accept();
            });
        QVERIFY(!COstrelView::WritePicture(m_view->GetPicture(),
                                           m_sandbox->Path() + "/no such folder/shot.png"));
        QVERIFY2(message.startsWith("Cannot save the picture to "), qPrintable(message));
    }

    void historyFollowsTheRunAndRestartsOnReseed()
    {
        m_view->OnSimStop();
        const CSlide& slide = m_doc->m_slide;
        // Reads the slide anew at every call, so after the ticks the same lambda gives the counts
        // of the latest generation.
        const auto counts = [&] {
            return CGenerationCounts{slide.GetCellCount(), slide.m_births, slide.m_stable,
                                     slide.m_deaths};
        };
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(1));
        QCOMPARE(m_view->GetHistory().At(0), counts());
        for (int tick = 0; tick < 3; ++tick)
            m_view->SimulationTick();
        // The starting entry plus three ticks.
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(4));
        QCOMPARE(m_view->GetHistory().At(3), counts());
        // A configuration change keeps the run; a reseeded slide starts a new one.
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(4));
        m_doc->m_slide.EraseAll();
        m_doc->m_slide.FillBlock();
        m_doc->UpdateAllViews(nullptr, HINT_SLIDE_RESEEDED, nullptr);
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(1));
        QCOMPARE(m_view->GetHistory().At(0).population, 1000u);
        // Brings the history to two entries, so that the next check shows OnInitialUpdate()
        // restarting it.
        m_view->SimulationTick();
        m_view->OnInitialUpdate();
        QCOMPARE(m_view->GetHistory().Size(), std::size_t(1));
    }

    void updateBeforeBackBufferRendersNothing()
    {
        // Never shown and never given its initial update, so an update from the document finds it
        // without a back buffer.
        COstrelView fresh;
        m_doc->AddView(&fresh);
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        QCOMPARE(fresh.GetBackBuffer(), nullptr);
        QVERIFY(!fresh.IsTimerRunning(COstrelView::SIM_TIMER));
        // This view is a local object that ends with the function, while the document lives on
        // until cleanup(), so it is detached first.
        m_doc->RemoveView(&fresh);
    }

    void paintsBlackBackgroundGreenOverlayAndCells()
    {
        m_view->OnSimStop();
        m_doc->m_slide.FillBlock();
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        const QImage shot = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), m_view->size() * shot.devicePixelRatio());
        // Pure green below row 60 counts neither as overlay nor as a cell, so it cannot help
        // either check pass.
        int black = 0, green = 0, cells = 0;
        for (int y = 0; y < shot.height(); ++y)
        {
            for (int x = 0; x < shot.width(); ++x)
            {
                const QRgb pixel = shot.pixel(x, y);
                if (pixel == qRgb(0, 0, 0))
                    ++black;
                else if (pixel == qRgb(0, 255, 0))
                    green += y < 60 ? 1 : 0;
                else
                    ++cells;
            }
        }
        QVERIFY(black > shot.width() * shot.height() / 4);
        QVERIFY(green > 100);
        QVERIFY(cells > 100);
    }

private:
    // A vertical blinker in the middle of the 2D preset's slide, nothing else.
    void PlaceBlinker()
    {
        // Changes the slide without telling the views. A test that checks the history has to send
        // HINT_SLIDE_RESEEDED afterwards.
        CSlide& slide = m_doc->m_slide;
        slide.Preset2D(100);
        // Comes after the preset, so the three cells added below are the only ones on the slide.
        slide.EraseAll();
        for (int y = 49; y <= 51; ++y)
            slide.AddCell(50, y, 0, true);
    }

    // Declared before the view, so that the view is destroyed first here too, as in cleanup().
    std::unique_ptr<COstrelDoc> m_doc;
    std::unique_ptr<COstrelView> m_view;
};

// Supplies main() with the application object the widgets need. The .moc file included below holds
// the meta-object code of the test class, which is needed because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(OstrelViewTest)
#include "OstrelViewTest.moc"
