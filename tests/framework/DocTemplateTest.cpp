#include "DocTemplate.h"
#include "FrameworkFixtures.h"
#include "MessageBox.h"
#include "ProfileSandbox.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

// The single-document template, the document's file commands and the view's timers.
class DocTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_sandbox = std::make_unique<CProfileSandbox>();
        m_app = std::make_unique<CLogApp>();
        m_app->AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            128, [] { return std::make_unique<CLogDoc>(); },
            [] { return std::make_unique<CLogFrame>(); }, [] { return new CLogView; }));
    }
    void cleanup()
    {
        m_app.reset();
        m_sandbox.reset();
    }

    void newReusesDocumentFrameAndView()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        auto* doc = static_cast<CLogDoc*>(m_app->GetDocTemplate()->GetDocument());
        CFrameWnd* frame = AfxGetMainWnd();
        QVERIFY(frame);
        auto* view = static_cast<CLogView*>(frame->GetActiveView());
        QCOMPARE(doc->GetFirstView(), view);
        QCOMPARE(view->GetDocument(), doc);
        QCOMPARE(doc->m_newCount, 1);
        QCOMPARE(view->m_initialUpdates, 1);
        QCOMPARE(frame->windowTitle(), QString("Untitled - Ostrel"));

        QVERIFY(frame->SendCommand(57600) == false); // the plain application lists no New
        m_app->OnFileNew();
        QCOMPARE(m_app->GetDocTemplate()->GetDocument(), doc);
        QCOMPARE(AfxGetMainWnd(), frame);
        QCOMPARE(frame->GetActiveView(), view);
        QCOMPARE(doc->m_newCount, 2);
        QCOMPARE(view->m_initialUpdates, 2);
        QCOMPARE(view->m_updates, 2); // the base initial update notifies once each time
    }

    void failedNewDocumentFailsStartUp()
    {
        class CRefusingDoc : public CLogDoc
        {
        public:
            CRefusingDoc() { m_allowNew = false; }
        };
        CLogApp app;
        app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            128, [] { return std::make_unique<CRefusingDoc>(); },
            [] { return std::make_unique<CLogFrame>(); }, [] { return new CLogView; }));
        QVERIFY(!app.ProcessShellCommand({}));
    }

    void fileOnCommandLineStartsLikeNewThenTakesItsName()
    {
        CCommandLineInfo info;
        info.m_strFileName = m_sandbox->Path() + "/missing.ost";
        QVERIFY(m_app->ProcessShellCommand(info));
        auto* doc = static_cast<CLogDoc*>(m_app->GetDocTemplate()->GetDocument());
        QCOMPARE(doc->m_newCount, 1);
        QCOMPARE(static_cast<CLogView*>(doc->GetFirstView())->m_initialUpdates, 1);
        QCOMPARE(doc->GetTitle(), QString("missing.ost"));
        QCOMPARE(AfxGetMainWnd()->windowTitle(), QString("missing.ost - Ostrel"));
        QVERIFY(!QFile::exists(info.m_strFileName));
    }

    void updateAllViewsSkipsTheSender()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        CDocument* doc = m_app->GetDocTemplate()->GetDocument();
        auto* view = static_cast<CLogView*>(doc->GetFirstView());
        const int before = view->m_updates;
        doc->UpdateAllViews(nullptr, 0, nullptr);
        QCOMPARE(view->m_updates, before + 1);
        doc->UpdateAllViews(view, 0, nullptr);
        QCOMPARE(view->m_updates, before + 1);
        doc->RemoveView(view);
        QCOMPARE(doc->GetFirstView(), nullptr);
        QCOMPARE(view->GetDocument(), nullptr);
    }

    void saveAsksForNameOnceAndWritesEmptyFile()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        CDocument* doc = m_app->GetDocTemplate()->GetDocument();
        const QString path = m_sandbox->Path() + "/life.ost";
        int asked = 0;
        const auto answer = [&]
        {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            ++asked;
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        };
        QTimer::singleShot(0, this, answer);
        QVERIFY(AfxGetMainWnd()->SendCommand(57603));
        QCOMPARE(asked, 1);
        QFile file(path);
        QVERIFY(file.exists());
        QCOMPARE(file.size(), 0);
        QCOMPARE(doc->GetTitle(), QString("life.ost"));

        // Written once by the document itself: the next Save goes straight to the file.
        QVERIFY(AfxGetMainWnd()->SendCommand(57603));
        QCOMPARE(asked, 1);
    }

    void saveAfterOpenAsksRatherThanOverwrite()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        const QString path = m_sandbox->Path() + "/someone-elses.txt";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        QVERIFY(m_app->OpenDocumentFile(path));
        CDocument* doc = m_app->GetDocTemplate()->GetDocument();
        QCOMPARE(doc->GetTitle(), QString("someone-elses.txt"));
        QCOMPARE(static_cast<CLogDoc*>(doc)->m_newCount, 1); // Open only takes the name

        bool asked = false;
        QTimer::singleShot(0, this,
                           [&]
                           {
                               auto* dialog =
                                   qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                               QVERIFY(dialog);
                               asked = true;
                               dialog->reject();
                           });
        AfxGetMainWnd()->SendCommand(57603);
        QVERIFY(asked);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    void resourceExceptionAbandonsOnlyTheInitialUpdate()
    {
        class CFailingView : public CLogView
        {
        public:
            void OnInitialUpdate() override
            {
                CLogView::OnInitialUpdate();
                AfxThrowResourceException();
            }
        };
        CLogApp app;
        app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            128, [] { return std::make_unique<CLogDoc>(); },
            [] { return std::make_unique<CLogFrame>(); }, [] { return new CFailingView; }));
        QVERIFY(app.ProcessShellCommand({}));
        QVERIFY(AfxGetMainWnd());
    }

    void timerIsReplacedNotDoubledAndClampedToMinimum_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("period");
        QTest::newRow("restart with new period") << 60 << 200 << 200;
        QTest::newRow("zero runs at minimum") << 60 << 0 << 10;
        QTest::newRow("below minimum") << 60 << 3 << 10;
        QTest::newRow("negative") << 60 << -5 << 10;
    }
    void timerIsReplacedNotDoubledAndClampedToMinimum()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, period);
        CLogView view;
        view.SetTimer(0, first);
        view.SetTimer(0, second);
        QCOMPARE(view.GetTimerCount(), 1);
        QCOMPARE(view.GetTimerPeriod(0), period);
        QTRY_VERIFY(view.m_ticks > 0);
        view.KillTimer(0);
        QVERIFY(!view.IsTimerRunning(0));
        const int ticks = view.m_ticks;
        QTest::qWait(3 * period);
        QCOMPARE(view.m_ticks, ticks);
    }

private:
    std::unique_ptr<CProfileSandbox> m_sandbox;
    std::unique_ptr<CLogApp> m_app;
};

QTEST_MAIN(DocTemplateTest)
#include "DocTemplateTest.moc"
