#include "app/Resource.h"
#include "doc/OstrelDoc.h"
#include "doc/RulesPanel.h"
#include "doc/SlideView.h"
#include "framework/ControlBars.h"
#include "framework/DialogTemplate.h"
#include "framework/FrameWnd.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "tests/support/AppFixture.h"

#include <QAbstractButton>
#include <QVBoxLayout>
#include <QtTest>

namespace
{
// A view that counts what the document asks of it.
class CRecordingView : public CView, public CSlideView
{
public:
    void SetZoom(double) override { ++m_calls; }
    void OnSimStop() override { ++m_calls; }
    void OnUpdate(CView*, long, void*) override { ++m_calls; }
    int m_calls = 0;

protected:
    void OnDraw(QPainter&) override {}
};

bool Ticked(const QWidget* panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(panel, id))->isChecked();
}

// A main window with only what the document looks for: the Life Rules bar, and a status
// bar when asked for.
struct SFrame
{
    explicit SFrame(QWidget* content, bool withStatusBar)
    {
        auto* bar = new CDialogBar(&frame);
        bar->SetContent(content);
        frame.RegisterControlBar(ID_VIEW_LIFE_RULES, bar);
        if (withStatusBar)
        {
            status = new CStatusBar(&frame);
            status->SetIndicators({{ID_SEPARATOR, QStringLiteral("Ready")}});
            frame.RegisterControlBar(AFX_IDW_STATUS_BAR, status);
        }
    }
    CFrameWnd frame;
    CStatusBar* status = nullptr;
};
} // namespace

// How the document finds the Life Rules panel, and what it does when there is none.
class RulesCommandTest : public QObject, protected CAppFixture<>
{
    Q_OBJECT

private slots:
    void init() { StartApp(); }
    void cleanup() { StopApp(); }

    void withoutMainWindowOrPanelNothingChanges_data()
    {
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("no main window") << false;
        QTest::newRow("main window without panel") << true;
    }
    void withoutMainWindowOrPanelNothingChanges()
    {
        QFETCH(bool, mainWindow);
        SFrame frame(new QWidget, true);
        if (mainWindow)
            m_app->m_pMainWnd = &frame.frame;
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.m_slide.m_mask[0] = 1;
        QVERIFY(doc.OnCmdMsg(IDC_COMMIT, CCmdCode::Execute, nullptr));
        QCOMPARE(int(doc.m_slide.m_mask[0]), 1);
        QCOMPARE(frame.status->GetWindowText(), QString("Ready"));
        m_app->m_pMainWnd = nullptr;
    }

    void panelInsideTheBarsContentIsFound()
    {
        auto* content = new QWidget;
        auto* panel = new CRulesPanel;
        (new QVBoxLayout(content))->addWidget(panel);
        SFrame frame(content, false);
        m_app->m_pMainWnd = &frame.frame;
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QVERIFY(Ticked(panel, IDC_BIRTH1 + 3));
        // Without a status bar Commit still reads the boxes; the next step uses them, so
        // the view is neither told nor stopped.
        CRecordingView view;
        doc.AddView(&view);
        qobject_cast<QAbstractButton*>(FindDlgItem(panel, IDC_BIRTH1))->click();
        doc.OnCommit();
        QCOMPARE(int(doc.m_slide.m_birth[1]), 1);
        QCOMPARE(view.m_calls, 0);
        doc.RemoveView(&view);
        m_app->m_pMainWnd = nullptr;
    }
};

QTEST_MAIN(RulesCommandTest)
#include "RulesCommandTest.moc"
