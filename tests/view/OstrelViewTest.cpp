#include "OstrelView.h"
#include "AppFixture.h"
#include "CmdTarget.h"
#include "CommandIds.h"
#include "OstrelDoc.h"
#include "StandardIds.h"
#include "WinApp.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

namespace
{
// An application whose About entry notes whether the simulation ran when it was reached.
class CAboutApp : public CWinApp
{
public:
    explicit CAboutApp(const QString& appName) : CWinApp(appName)
    {
        AddCommandTable({Command(ID_APP_ABOUT,
                                 [this]
                                 {
                                     ++m_abouts;
                                     m_timerRanAtAbout =
                                         m_view && m_view->IsTimerRunning(COstrelView::SIM_TIMER);
                                 })});
    }
    COstrelView* m_view = nullptr;
    int m_abouts = 0;
    bool m_timerRanAtAbout = true;
};

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint point,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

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
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->OnInitialUpdate();
    }
    void cleanup()
    {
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
        QVERIFY(before.section(' ', 3, 3).toULongLong() > 1000);
        m_view->OnSimStep();
        QVERIFY(m_view->OverlayLine(2).section(' ', 3, 3).toULongLong() < 1000);
        QCOMPARE(m_view->OverlayLine(1),
                 QString("Stats  Cells: %1  Birth: %2  Stable: %3  Death: %4")
                     .arg(slide.GetCellCount())
                     .arg(slide.m_births)
                     .arg(slide.m_stable)
                     .arg(slide.m_deaths));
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
        QTest::newRow("left past 0") << 2 << 45 << QPoint(-5, 0) << 359 << 45;
        QTest::newRow("right past 359") << 358 << 45 << QPoint(5, 0) << 0 << 45;
        QTest::newRow("down past 0") << 140 << 2 << QPoint(0, 5) << 140 << 359;
        QTest::newRow("up past 359") << 140 << 358 << QPoint(0, -5) << 140 << 0;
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
        SendMouse(m_view.get(), QEvent::MouseButtonPress, Qt::LeftButton, from, Qt::LeftButton);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, from + move, Qt::LeftButton);
        SendMouse(m_view.get(), QEvent::MouseButtonRelease, Qt::LeftButton, from + move,
                  Qt::NoButton);
        QCOMPARE(m_view->GetAngleX(), endX);
        QCOMPARE(m_view->GetAngleY(), endY);
        // Released: a further move turns nothing.
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, from, Qt::NoButton);
        QCOMPARE(m_view->GetAngleX(), endX);
    }

    void rightDragZoomsOneStepAndHoldsReferenceAtLimit()
    {
        m_view->SetZoom(1.0);
        SendMouse(m_view.get(), QEvent::MouseButtonPress, Qt::RightButton, {50, 100},
                  Qt::RightButton);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 90}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 1.0);
        // Still above the reference point of 100: still a zoom out, so nothing.
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 95}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 1.0);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 105}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 2.0);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 290}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 3.0); // one step however far
        QCOMPARE(m_view->GetAngleX(), 140);
        m_view->SetZoom(40.0);
        SendMouse(m_view.get(), QEvent::MouseMove, Qt::NoButton, {50, 299}, Qt::RightButton);
        QCOMPARE(m_view->GetZoom(), 40.0);
        SendMouse(m_view.get(), QEvent::MouseButtonRelease, Qt::RightButton, {50, 299},
                  Qt::NoButton);
    }

    void leftPressEndsAutoSpinRightPressDoesNot()
    {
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
        QVERIFY(m_view->OnCmdMsg(command, CCmdCode::Execute, nullptr));
        QCOMPARE(m_view->GetZoom(), expected);
    }

    void autoSpinTurnsAndJumpsToZero_data()
    {
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("startY");
        QTest::addColumn<int>("endX");
        QTest::addColumn<int>("endY");
        QTest::newRow("steps") << 140 << 45 << 144 << 48;
        QTest::newRow("both past 359") << 357 << 358 << 0 << 0;
        QTest::newRow("exactly 359") << 355 << 356 << 359 << 359;
    }
    void autoSpinTurnsAndJumpsToZero()
    {
        QFETCH(int, startX);
        QFETCH(int, startY);
        QFETCH(int, endX);
        QFETCH(int, endY);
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
        m_view->OnSimStop();
        m_doc->m_slide.EraseAll(); // an empty slide stays empty: the count never changes
        for (int tick = 1; tick <= 5; ++tick)
            m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 5);
        // Switched off, the count waits where it stood.
        QVERIFY(m_view->OnCmdMsg(ID_VIEW_AUTO_SPAWN, CCmdCode::Execute, nullptr));
        QVERIFY(!IsChecked(*m_view, ID_VIEW_AUTO_SPAWN));
        for (int tick = 0; tick < 20; ++tick)
            m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 5);
        QCOMPARE(m_doc->m_slide.GetCellCount(), 0u);
        QVERIFY(m_view->OnCmdMsg(ID_VIEW_AUTO_SPAWN, CCmdCode::Execute, nullptr));
        for (int tick = 6; tick <= 10; ++tick)
            m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 10);
        QCOMPARE(m_doc->m_slide.GetCellCount(), 0u);
        m_view->SimulationTick();
        QCOMPARE(m_view->GetStagnationCount(), 0);
        QVERIFY(m_doc->m_slide.GetCellCount() > 0);
    }

    void stepStopsTimerAndAdvancesOneGeneration()
    {
        m_doc->m_slide.Preset2D(100);
        m_doc->m_slide.EraseAll();
        for (int y = 49; y <= 51; ++y)
            m_doc->m_slide.AddCell(50, y, 0, true); // a blinker
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QVERIFY(m_view->OnCmdMsg(ID_SIM_STEP, CCmdCode::Execute, nullptr));
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
        QCOMPARE(m_doc->m_slide.GetCellCount(), 3u);
        for (int x = 49; x <= 51; ++x)
            QVERIFY(m_doc->m_slide.IsAlive(x, 50, 0));
        QVERIFY(!m_doc->m_slide.IsAlive(50, 49, 0));
    }

    void startUsesCurrentSpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("period");
        QTest::newRow("stored speed") << 250 << 250;
        QTest::newRow("zero runs at the minimum") << 0 << 10;
    }
    void startUsesCurrentSpeed()
    {
        QFETCH(int, speed);
        QFETCH(int, period);
        m_doc->Speed = speed;
        QVERIFY(m_view->OnCmdMsg(ID_SIM_START, CCmdCode::Execute, nullptr));
        QCOMPARE(m_view->GetTimerPeriod(COstrelView::SIM_TIMER), period);
        QCOMPARE(m_view->GetTimerCount(), 1);
        QVERIFY(m_view->OnCmdMsg(ID_SIM_STOP, CCmdCode::Execute, nullptr));
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void aboutStopsSimulationBeforeTheBox()
    {
        QVERIFY(m_view->OnCmdMsg(ID_APP_ABOUT, CCmdCode::Execute, nullptr));
        QCOMPARE(m_app->m_abouts, 1);
        QVERIFY(!m_app->m_timerRanAtAbout);
        QVERIFY(!m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void backBufferIsDesktopSizeAtLeast640By480_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QSize>("buffer");
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("600 x 400") << QSize(600, 400) << QSize(640, 480);
        QTest::newRow("700 x 400") << QSize(700, 400) << QSize(700, 480);
        QTest::newRow("none") << QSize() << QSize(640, 480);
    }
    void backBufferIsDesktopSizeAtLeast640By480()
    {
        QFETCH(QSize, desktop);
        QFETCH(QSize, buffer);
        QCOMPARE(COstrelView::BackBufferSize(desktop), buffer);
    }

    void backBufferSurvivesResizeAndIsRenewedByInitialUpdate()
    {
        const QImage* buffer = m_view->GetBackBuffer();
        QVERIFY(buffer);
        QCOMPARE(buffer->size(),
                 COstrelView::BackBufferSize(QGuiApplication::primaryScreen()->geometry().size()));
        const uchar* pixels = buffer->constBits();
        m_view->resize(500, 200);
        QCOMPARE(m_view->GetBackBuffer()->constBits(), pixels);
        m_view->OnSimStop();
        m_view->OnInitialUpdate();
        QVERIFY(m_view->GetBackBuffer());
        QVERIFY(m_view->IsTimerRunning(COstrelView::SIM_TIMER));
    }

    void updateBeforeBackBufferRendersNothing()
    {
        COstrelView fresh;
        m_doc->AddView(&fresh);
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        QCOMPARE(fresh.GetBackBuffer(), nullptr);
        QVERIFY(!fresh.IsTimerRunning(COstrelView::SIM_TIMER));
        m_doc->RemoveView(&fresh);
    }

    void paintsBlackBackgroundGreenOverlayAndCells()
    {
        m_view->OnSimStop();
        m_doc->m_slide.FillBlock();
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
        const QImage shot = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), m_view->size() * shot.devicePixelRatio());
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
    std::unique_ptr<COstrelDoc> m_doc;
    std::unique_ptr<COstrelView> m_view;
};

QTEST_MAIN(OstrelViewTest)
#include "OstrelViewTest.moc"
