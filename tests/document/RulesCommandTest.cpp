#include "AppFixture.h"
#include "CommandIds.h"
#include "DialogTemplate.h"
#include "DocumentHost.h"
#include "OstrelDoc.h"
#include "RulesPanel.h"
#include "SlideView.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

#include <QAbstractButton>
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

// A window with only what the document asks for: a Life Rules panel, when it has one, and
// a message pane.
struct CTestHost : public COstrelDocHost
{
    CRulesPanel* GetRulesPanel() const override { return panel; }
    void SetMessageText(const QString& text) override { message = text; }
    CRulesPanel* panel = nullptr;
    QString message = QStringLiteral("Ready");
};
} // namespace

// How the document finds the Life Rules panel, and what it does when there is none.
class RulesCommandTest : public QObject, protected CAppFixture<>
{
    Q_OBJECT

private slots:
    void init() { StartApp(); }
    void cleanup() { StopApp(); }

    void withoutHostOrPanelNothingChanges_data()
    {
        QTest::addColumn<bool>("withHost");
        QTest::newRow("no host") << false;
        QTest::newRow("host without panel") << true;
    }
    void withoutHostOrPanelNothingChanges()
    {
        QFETCH(bool, withHost);
        CTestHost host;
        COstrelDoc doc;
        if (withHost)
            doc.SetHost(&host);
        QVERIFY(doc.OnNewDocument());
        doc.m_slide.m_mask[0] = 1;
        QVERIFY(doc.OnCmdMsg(IDC_COMMIT, CCmdCode::Execute, nullptr));
        QCOMPARE(int(doc.m_slide.m_mask[0]), 1);
        QCOMPARE(host.message, QString("Ready"));
    }

    void hostsPanelIsFilledAndReadBack()
    {
        CRulesPanel panel;
        CTestHost host;
        host.panel = &panel;
        COstrelDoc doc;
        doc.SetHost(&host);
        QVERIFY(doc.OnNewDocument());
        QVERIFY(Ticked(&panel, IDC_BIRTH1 + 3));
        // Commit reads the boxes and says so; the next step uses them, so the view is
        // neither told nor stopped.
        CRecordingView view;
        doc.AddView(&view);
        qobject_cast<QAbstractButton*>(FindDlgItem(&panel, IDC_BIRTH1))->click();
        doc.OnCommit();
        QCOMPARE(int(doc.m_slide.m_birth[1]), 1);
        QCOMPARE(host.message, QString("Rules have been updated!"));
        QCOMPARE(view.m_calls, 0);
        doc.RemoveView(&view);
    }
};

QTEST_MAIN(RulesCommandTest)
#include "RulesCommandTest.moc"
