// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandIds.h"
#include "DocTemplate.h"
#include "FileDialogAnswer.h"
#include "MainFrm.h"
#include "OstrelApp.h"
#include "OstrelDoc.h"
#include "PatternSnapshot.h"
#include "ProfileSandbox.h"
#include "RuleNotation.h"
#include "RulesPanel.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

// Open, Save and Save As in the running program, and a file named on the command line.
class FileCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_sandbox = std::make_unique<CProfileSandbox>(); }
    void cleanup()
    {
        m_app.reset();
        m_sandbox.reset();
    }

    void fileOnTheCommandLineIsOpened()
    {
        m_sandbox->Write("Speed", 90);
        const QString path = m_sandbox->WriteFile("ship.rle3", SHIP);
        Start(path);
        QCOMPARE(Frame()->windowTitle(), QString("ship.rle3 - Ostrel"));
        QCOMPARE(Doc()->m_slide.GetCellCount(), 14u);
        QCOMPARE(QString::fromStdString(FormatRule(GetRules(Doc()->m_slide))),
                 QString("3D4,7/5,8"));
        QCOMPARE(Doc()->Speed, 90); // the new document's set-up ran first
        const CRules shown = Frame()->GetRulesPanel()->GetBoxRules();
        const CRules rules = GetRules(Doc()->m_slide);
        QVERIFY(std::equal(std::begin(shown.mask), std::end(shown.mask), std::begin(rules.mask)));
    }

    // A file that was not read as a pattern never becomes the document's file.
    void unreadableFileOnTheCommandLineIsNeverOverwritten()
    {
        const QString path = m_sandbox->WriteFile("notes.txt", "Dear diary,\n");
        QString message;
        WhenModal<QMessageBox>(
            [&message](QMessageBox* box)
            {
                message = box->text();
                box->button(QMessageBox::Ok)->click();
            });
        Start(path);
        QVERIFY2(message.contains("notes.txt") && message.contains("line 1"), qPrintable(message));
        QCOMPARE(Frame()->windowTitle(), QString("The Game of Life in 3D - Ostrel"));
        QVERIFY(Doc()->GetPathName().isEmpty());

        bool asked = false;
        WhenFileDialog(
            [&asked](QFileDialog* dialog)
            {
                asked = true;
                dialog->reject();
            });
        Frame()->SendCommand(ID_FILE_SAVE);
        QVERIFY(asked);
        QCOMPARE(ReadFile(path), QByteArray("Dear diary,\n"));
    }

    void openOffersThePatternTypesAndReplacesTheSlide()
    {
        Start();
        const QString path =
            m_sandbox->WriteFile("glider.rle", "#N Glider\nx = 3, y = 3, rule = B36/S23\n"
                                               "bob$2bo$3o!\n");
        QStringList offered;
        WhenFileDialog(
            [&](QFileDialog* dialog)
            {
                offered = dialog->nameFilters();
                AnswerFileDialog(dialog, path);
            });
        QVERIFY(Frame()->SendCommand(ID_FILE_OPEN));
        QCOMPARE(offered, (QStringList{"3D Life patterns (*.rle3)", "2D Life patterns (*.rle)",
                                       "All files (*)"}));
        QCOMPARE(Frame()->windowTitle(), QString("glider.rle - Ostrel"));
        int x, y, z;
        Doc()->m_slide.GetDimensions(x, y, z);
        QCOMPARE((std::array{x, y, z}), (std::array{100, 100, 1}));
        QCOMPARE(Doc()->m_slide.GetCellCount(), 5u);
        QCOMPARE(QString::fromStdString(FormatRule(GetRules(Doc()->m_slide))), QString("B36/S23"));
    }

    // What is saved in the window opens again exactly; Save then writes to that file.
    void savedSlideOpensAgainExactly()
    {
        Start();
        Frame()->SendCommand(ID_SIM_STOP);
        Frame()->SendCommand(ID_SLIDE_RANDOM);
        const CPattern saved = PatternFromSlide(Doc()->m_slide);
        WhenFileDialog(
            [this](QFileDialog* dialog)
            {
                AnswerFileDialog(dialog, m_sandbox->Path() + "/mine"); // no suffix typed
            });
        QVERIFY(Frame()->SendCommand(ID_FILE_SAVE_AS));
        const QString path = m_sandbox->Path() + "/mine.rle3";
        QCOMPARE(Doc()->GetPathName(), path);

        Frame()->SendCommand(ID_SLIDE_2D);
        Frame()->SendCommand(ID_SLIDE_ERASE);
        QVERIFY(m_app->OpenDocumentFile(path));
        QVERIFY(PatternFromSlide(Doc()->m_slide) == saved);

        Frame()->SendCommand(ID_SLIDE_FILL);
        QVERIFY(Frame()->SendCommand(ID_FILE_SAVE)); // no dialog this time
        CPattern reread;
        CPatternError error;
        QVERIFY(ReadPatternFile(QFile::encodeName(path).toStdString(), reread, error));
        QVERIFY(reread == PatternFromSlide(Doc()->m_slide));
    }

private:
    // Rokicki's light-speed ship in 3D4,7/5,8, from the 3D Life help.
    static constexpr const char* SHIP = "3D version=1 size=40 pos=19,18,18\n"
                                        "x=2 y=4 z=4 rule=3D4,7/5,8\n"
                                        "$bo$bo/bo$bo$bo$oo/oo$bo$bo$bo/$bo$bo!\n";

    void Start(const QString& file = QString())
    {
        m_app = std::make_unique<COstrelApp>();
        CCommandLineInfo info;
        info.m_strFileName = file;
        m_app->SetCommandLine(info);
        QVERIFY(m_app->InitInstance());
        QVERIFY(Frame() && Doc());
    }
    // Calls `answer` with the file dialog once one shows; gives up after about two seconds.
    static void WhenFileDialog(std::function<void(QFileDialog*)> answer)
    {
        auto* timer = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer,
                         [timer, answer, tries]
                         {
                             QFileDialog* shown = nullptr;
                             for (QWidget* widget : QApplication::topLevelWidgets())
                                 if (auto* dialog = qobject_cast<QFileDialog*>(widget);
                                     dialog && dialog->isVisible())
                                     shown = dialog;
                             if (shown == nullptr && ++*tries < 400)
                                 return;
                             timer->stop();
                             timer->deleteLater();
                             if (shown != nullptr)
                                 answer(shown);
                         });
        timer->start(5);
    }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    COstrelDoc* Doc() const
    {
        return dynamic_cast<COstrelDoc*>(m_app->GetDocTemplate()->GetDocument());
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<CProfileSandbox> m_sandbox;
    std::unique_ptr<COstrelApp> m_app;
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
