// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DocTemplate.h"
#include "FileDialogAnswer.h"
#include "FrameworkFixtures.h"
#include "MessageBox.h"
#include "ProfileSandbox.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QtTest>

namespace
{
// A document whose file holds the word "saved"; it keeps what it reads.
class CFileDoc : public CLogDoc
{
public:
    // Handles both directions. Reading takes the whole file, so a test can compare m_read with
    // what it put on disk; writing puts down a fixed word that differs from the files' earlier
    // contents.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
        {
            m_read = ar.GetFile().readAll();
            return;
        }
        ar.GetFile().write("saved");
        // After cancelWriting(), the commit of a QSaveFile fails and the target file stays as it
        // was. With any other kind of file the cast gives null and the flag has no effect.
        if (auto* file = qobject_cast<QSaveFile*>(&ar.GetFile()); file && m_failWrite)
            file->cancelWriting(); // as when the disk fills up
    }
    // The order counts: the first filter supplies the suffix for a name typed without one, so
    // "typed" becomes "typed.log".
    QStringList GetFileFilters() const override { return {"Log files (*.log)", "All files (*)"}; }

    QByteArray m_read;
    bool m_failWrite = false;
};
} // namespace

// The single-document template, the document's file commands and the view's timers.
class DocTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, so no document, window or
    // recent file list carries over. The sandbox is made before the application and outlives it.
    void init()
    {
        m_sandbox = std::make_unique<CProfileSandbox>();
        m_app = std::make_unique<CLogApp>();
        // The template receives three factories, for document, frame and view, and calls them when
        // it needs the objects. Tests that need another document or view build an application of
        // their own with a different factory.
        m_app->AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            [] { return std::make_unique<CFileDoc>(); },
            [] { return std::make_unique<CLogFrame>(); }, [] { return new CLogView; }));
    }
    void cleanup()
    {
        // The application goes first, so whatever it does while shutting down still happens with
        // the sandbox in place.
        m_app.reset();
        m_sandbox.reset();
    }

    void newReusesDocumentFrameAndView()
    {
        // An empty command line names no file, so this starts with a new document.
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
        // A second New must keep the same three objects and reset them in place. The pointers are
        // compared for identity, while the counters going from 1 to 2 prove that the work was
        // really done again.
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
            [] { return std::make_unique<CRefusingDoc>(); },
            [] { return std::make_unique<CLogFrame>(); }, [] { return new CLogView; }));
        // The document refuses to become new, and that failure has to come back as the result of
        // start-up.
        QVERIFY(!app.ProcessShellCommand({}));
    }

    void fileOnCommandLineOpensOnANewDocument()
    {
        CCommandLineInfo info;
        info.m_strFileName = m_sandbox->Path() + "/life.ost";
        WriteFile(info.m_strFileName, "cells");
        QVERIFY(m_app->ProcessShellCommand(info));
        auto* doc = static_cast<CFileDoc*>(m_app->GetDocTemplate()->GetDocument());
        QCOMPARE(doc->m_newCount, 1);
        QCOMPARE(doc->m_read, QByteArray("cells"));
        // A new document is started before the file is read, yet the view gets a single initial
        // update for both steps together.
        QCOMPARE(static_cast<CLogView*>(doc->GetFirstView())->m_initialUpdates, 1);
        QCOMPARE(AfxGetMainWnd()->windowTitle(), QString("life.ost - Ostrel"));
    }

    void unreadableFileIsToldAndNeverBecomesTheDocumentsFile()
    {
        // At start-up: the message, then a new document without a file name.
        CCommandLineInfo info;
        info.m_strFileName = m_sandbox->Path() + "/missing.ost";
        AnswerMessageBox();
        QVERIFY(!m_app->ProcessShellCommand(info));
        QVERIFY2(m_lastMessage.contains("missing.ost"), qPrintable(m_lastMessage));
        CDocument* doc = m_app->GetDocTemplate()->GetDocument();
        QVERIFY(doc);
        QVERIFY(doc->GetPathName().isEmpty());
        QCOMPARE(AfxGetMainWnd()->windowTitle(), QString("Untitled - Ostrel"));
        QVERIFY(m_app->GetRecentFileList().isEmpty());

        // Later: the document keeps the file it had, and Save writes there.
        const QString mine = m_sandbox->Path() + "/mine.ost";
        WriteFile(mine, "mine");
        QVERIFY(m_app->OpenDocumentFile(mine));
        AnswerMessageBox();
        // The path is the sandbox directory itself, which exists but cannot be read as a file.
        // This makes the open fail after a file has already been opened successfully.
        QVERIFY(!m_app->OpenDocumentFile(m_sandbox->Path()));
        QCOMPARE(doc->GetPathName(), QFileInfo(mine).absoluteFilePath());
        QCOMPARE(doc->GetTitle(), QString("mine.ost"));
        // A dialog would be turned down; the shared flag outlives this test either way.
        auto asked = std::make_shared<bool>(false);
        QTimer::singleShot(
            0,
            [asked]
            {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                {
                    *asked = true;
                    dialog->reject();
                }
            });
        QVERIFY(AfxGetMainWnd()->SendCommand(ID_FILE_SAVE));
        // If Save opened no dialog, the zero timer is still pending. Running it here finds no
        // modal widget, leaves the flag false and keeps the timer from firing in a later test.
        QCoreApplication::processEvents();
        QVERIFY(!*asked);
        QCOMPARE(ReadFile(mine), QByteArray("saved"));
    }

    void updateAllViewsSkipsTheSender()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        CDocument* doc = m_app->GetDocTemplate()->GetDocument();
        auto* view = static_cast<CLogView*>(doc->GetFirstView());
        // Start-up has already notified the view, so the checks count from this value instead of
        // from zero.
        const int before = view->m_updates;
        doc->UpdateAllViews(nullptr, 0, nullptr);
        QCOMPARE(view->m_updates, before + 1);
        // Passing the view as the sender leaves it out, so the count must not move.
        doc->UpdateAllViews(view, 0, nullptr);
        QCOMPARE(view->m_updates, before + 1);
        doc->RemoveView(view);
        // Removal has to clear both directions of the link, so neither side keeps a pointer to the
        // other.
        QCOMPARE(doc->GetFirstView(), nullptr);
        QCOMPARE(view->GetDocument(), nullptr);
    }

    void saveAsksForNameOnceThenWritesToTheFile()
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
            AnswerFileDialog(dialog, path);
        };
        // Queued before the command, because Save blocks in the dialog's own event loop and the
        // timer has to fire there.
        QTimer::singleShot(0, this, answer);
        QVERIFY(AfxGetMainWnd()->SendCommand(57603));
        QCOMPARE(asked, 1);
        QCOMPARE(ReadFile(path), QByteArray("saved"));
        QCOMPARE(doc->GetTitle(), QString("life.ost"));

        // The document has its file now: the next Save goes straight to it.
        WriteFile(path, "old");
        // No answer is queued this time. The file was set to "old" just before, so finding "saved"
        // again proves a second write, and the unchanged count proves that no name was asked for.
        QVERIFY(AfxGetMainWnd()->SendCommand(57603));
        QCOMPARE(asked, 1);
        QCOMPARE(ReadFile(path), QByteArray("saved"));
    }

    void saveAsOffersTheDocumentsTypesAndAddsTheSuffix()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        CDocument* doc = m_app->GetDocTemplate()->GetDocument();
        QStringList offered;
        WhenModal<QFileDialog>(
            [&](QFileDialog* dialog)
            {
                offered = dialog->nameFilters();
                AnswerFileDialog(dialog, m_sandbox->Path() + "/typed");
            });
        QVERIFY(AfxGetMainWnd()->SendCommand(ID_FILE_SAVE_AS));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(offered, (QStringList{"Log files (*.log)", "All files (*)"}));
        QCOMPARE(doc->GetTitle(), QString("typed.log"));
        QCOMPARE(ReadFile(m_sandbox->Path() + "/typed.log"), QByteArray("saved"));
    }

    void failedSaveLeavesTheOldFileAndSaysSo()
    {
        QVERIFY(m_app->ProcessShellCommand({}));
        auto* doc = static_cast<CFileDoc*>(m_app->GetDocTemplate()->GetDocument());
        const QString path = m_sandbox->Path() + "/kept.log";
        WriteFile(path, "precious");
        QVERIFY(m_app->OpenDocumentFile(path));
        doc->m_failWrite = true;
        AnswerMessageBox();
        // The command returns true although the save fails: the result says that the command was
        // handled, not that the file was written. The failure shows in the message box.
        QVERIFY(AfxGetMainWnd()->SendCommand(ID_FILE_SAVE));
        QVERIFY2(m_lastMessage.contains("kept.log"), qPrintable(m_lastMessage));
        QCOMPARE(ReadFile(path), QByteArray("precious"));
    }

    void resourceExceptionAbandonsOnlyTheInitialUpdate()
    {
        class CFailingView : public CLogView
        {
        public:
            void OnInitialUpdate() override
            {
                // The base version runs first, so the exception arrives after the normal initial
                // update. Start-up must still succeed and leave a main window.
                CLogView::OnInitialUpdate();
                AfxThrowResourceException();
            }
        };
        CLogApp app;
        app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            [] { return std::make_unique<CLogDoc>(); },
            [] { return std::make_unique<CLogFrame>(); }, [] { return new CFailingView; }));
        QVERIFY(app.ProcessShellCommand({}));
        QVERIFY(AfxGetMainWnd());
    }

    // In each row a 60 ms timer is started again under the same id with a second period. Values
    // below 10, including zero and negative ones, have to end up as 10.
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
        // A timer still running would tick about three times in this wait: 600 ms for a period of
        // 200, 30 ms for 10. An unchanged count therefore shows that KillTimer stopped it.
        QTest::qWait(3 * period);
        QCOMPARE(view.m_ticks, ticks);
    }

private:
    static void WriteFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        // A failed QVERIFY records the failure but returns from this helper alone, so the calling
        // test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so comparing it with expected contents
        // fails instead of needing a separate check.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Closes the next message box, keeping its text in m_lastMessage.
    void AnswerMessageBox()
    {
        // Cleared first so that text from an earlier box cannot satisfy a later check if no new
        // box appears.
        m_lastMessage.clear();
        WhenModal<QMessageBox>(
            [this](QMessageBox* box)
            {
                m_lastMessage = box->text();
                box->button(QMessageBox::Ok)->click();
            });
    }

    QString m_lastMessage;
    std::unique_ptr<CProfileSandbox> m_sandbox;
    // Declared after the sandbox, so destruction in reverse order follows the same sequence as
    // cleanup().
    std::unique_ptr<CLogApp> m_app;
};

QTEST_MAIN(DocTemplateTest)
#include "DocTemplateTest.moc"
