// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelDoc.h"
#include "AppFixture.h"
#include "CommandIds.h"
#include "DocumentProbes.h"
#include "PatternSnapshot.h"
#include "RuleNotation.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace
{
// Samples the birth and death tables at counts 3 to 5, where the rule changes, rather than
// comparing whole tables. An entry of m_death that is false means survival, so counts 3 and 4 must
// be false there and 5 true.
bool IsRuleSet3D(const CSlide& slide)
{
    // Born on 4, survives on 3 or 4: death on every other count.
    return slide.m_birth[4] && !slide.m_birth[3] && !slide.m_death[3] && !slide.m_death[4] &&
           slide.m_death[5];
}
} // namespace

// The document: new-document set-up, the settings in the profile, the slide commands.
class OstrelDocTest : public QObject, protected CAppFixture<>
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row, with cleanup
    // after it, so the tests use m_sandbox without any set-up of their own.
    void init() { StartApp(); }
    void cleanup() { StopApp(); }

    void emptyProfileGivesDefaults()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.GetTitle(), QString("The Game of Life in 3D"));
        QCOMPARE(doc.Speed, 60);
        QCOMPARE(doc.CellType, 0);
        QCOMPARE(doc.Color1, 13438215u);
        QCOMPARE(doc.Color2, 5460991u);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro
        // arguments at the commas inside the braces.
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{100, 100, 100}));
        QVERIFY(IsRuleSet3D(doc.m_slide));
        QCOMPARE(doc.m_slide.m_respawnBelow, 0);
        QCOMPARE(doc.m_slide.m_birthCap, 0);
        // A centred cluster and no edge markers: nothing at the corners of the box.
        QVERIFY(doc.m_slide.GetCellCount() > 0);
        QVERIFY(!doc.m_slide.IsAlive(0, 0, 0));
        QVERIFY(!doc.m_slide.IsAlive(99, 99, 99));
        // Loading defaults must stay a pure read, so starting a document on an empty profile may
        // not create the file.
        QVERIFY(!m_sandbox->HasProfileFile());
    }

    void storedProfileIsUsed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("expected");
        // Speed, cell type and the limits come back exactly as stored, even 0, 9 or -4, unlike the
        // slide size, which is forced into a range.
        QTest::newRow("speed 0 as stored") << "Speed" << QVariant(0) << "Speed" << qint64(0);
        QTest::newRow("cell type 9 as stored")
            << "CellType" << QVariant(9) << "CellType" << qint64(9);
        QTest::newRow("colour") << "Color1" << QVariant(255) << "Color1" << qint64(255);
        // Text that is no integer counts as an absent value, so the default of 60 applies.
        QTest::newRow("speed not an integer")
            << "Speed" << QVariant("quick") << "Speed" << qint64(60);
        QTest::newRow("limit") << "Limit2" << QVariant(5000) << "Limit2" << qint64(5000);
        QTest::newRow("negative limit") << "Limit1" << QVariant(-4) << "Limit1" << qint64(-4);
    }
    void storedProfileIsUsed()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, field);
        QFETCH(qint64, expected);
        // The value is stored before the document exists, so it is in place when OnNewDocument
        // loads the settings.
        m_sandbox->Write(key, stored);
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        // Ties each profile key to the member it loads into: Limit1 goes to m_respawnBelow and
        // Limit2 to m_birthCap. A new data row needs its field listed here, since at() throws for
        // an unknown name.
        const std::map<QString, qint64> fields = {
            {"Speed", doc.Speed},
            {"CellType", doc.CellType},
            {"Color1", doc.Color1},
            {"Limit1", doc.m_slide.m_respawnBelow},
            {"Limit2", doc.m_slide.m_birthCap},
        };
        QCOMPARE(fields.at(field), expected);
    }

    void storedSizeIsClamped_data()
    {
        QTest::addColumn<QVariant>("x");
        QTest::addColumn<QVariant>("y");
        QTest::addColumn<QVariant>("z");
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::addColumn<int>("sz");
        // Shows three bounds at once: X is raised from 5 to 10, Y is cut from 5000 to 1000, and Z
        // is raised from 0 to 1, because a slide may be one layer deep.
        QTest::newRow("clamped") << QVariant(5) << QVariant(5000) << QVariant(0) << 10 << 1000 << 1;
        QTest::newRow("one deep") << QVariant(100) << QVariant(100) << QVariant(1) << 100 << 100
                                  << 1;
        // Each axis is judged on its own: "big" and "1e3" fall back to 100, the latter not being
        // read as 1000, while the valid 40 is still used.
        QTest::newRow("text is absent")
            << QVariant("big") << QVariant(40) << QVariant("1e3") << 100 << 40 << 100;
    }
    void storedSizeIsClamped()
    {
        QFETCH(QVariant, x);
        QFETCH(QVariant, y);
        QFETCH(QVariant, z);
        QFETCH(int, sx);
        QFETCH(int, sy);
        QFETCH(int, sz);
        m_sandbox->Write("X", x);
        m_sandbox->Write("Y", y);
        m_sandbox->Write("Z", z);
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{sx, sy, sz}));
        QVERIFY(IsRuleSet3D(doc.m_slide)); // the size is loaded after the 3D preset
    }

    void newDocumentStartsOverButKeepsLimitsWhenAbsent()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.Speed = 5;
        // With no Limit1 in the profile, the second OnNewDocument leaves this 77 alone, whereas
        // Speed goes back to its default of 60.
        doc.m_slide.m_respawnBelow = 77;
        doc.SetPathName(m_sandbox->Path() + "/x.ost");
        doc.m_slide.FillBlock();
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.Speed, 60);
        QCOMPARE(doc.m_slide.m_respawnBelow, 77);
        QCOMPARE(doc.GetTitle(), QString("The Game of Life in 3D"));
        QVERIFY(doc.GetPathName().isEmpty());
        QVERIFY(doc.m_slide.GetCellCount() < 1000); // the block is gone, a cluster is new
    }

    void saveSettingsWritesTheNineValuesClamped()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.Speed = 250;
        doc.CellType = 2;
        // Outside the range on two axes: 5 has to reach the profile as 10 and 2000 as 1000, while
        // 3 is a valid depth and stays.
        doc.m_slide.SetDimensions(5, 2000, 3);
        doc.m_slide.m_respawnBelow = 10;
        doc.m_slide.m_birthCap = 900;
        doc.SaveSettings();
        QSettings settings("NORVEX", "Ostrel");
        settings.beginGroup("Settings");
        const QStringList keys = {"CellType", "Color1", "Color2", "Speed", "X",
                                  "Y",        "Z",      "Limit1", "Limit2"};
        // The count rules out extra keys in the group. A missing key would read as 0 in the loop
        // below, and no expected value is 0, so it would fail there.
        QCOMPARE(settings.childKeys().size(), keys.size());
        // Paired with keys by index, so both lists must keep the same order.
        const QList<int> values = {2, 13438215, 5460991, 250, 10, 1000, 3, 10, 900};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(settings.value(keys[i]).toInt(), values[i]);
    }

    void commandsWriteNothingToTheProfile()
    {
        // Gives the profile some content, so that the byte comparison at the end has something to
        // show a change against.
        m_sandbox->Write("Speed", 80);
        const QByteArray before = m_sandbox->ReadProfile();
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        // Sent by command id through OnCmdMsg rather than by calling the handlers, so the test
        // also requires that the document handles each id.
        for (int id : {ID_SLIDE_2D, ID_SLIDE_3D, ID_SLIDE_RANDOM, ID_SLIDE_FILL, ID_SLIDE_ERASE})
            QVERIFY(doc.OnCmdMsg(id, CCmdCode::Execute, nullptr));
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(m_sandbox->ReadProfile(), before);
    }

    void presetsSetZoomAndKeepFittingCells()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        CRecordingView view;
        doc.AddView(&view);
        doc.m_slide.EraseAll();
        // Two cells in the same column, at depths 0 and 7. A box of depth 1 has room only for z =
        // 0, so the flat preset keeps the first and drops the second.
        doc.m_slide.AddCell(50, 50, 0, true);
        doc.m_slide.AddCell(50, 50, 7, true);

        doc.OnSlide2D();
        QCOMPARE(view.m_zoom, 5.0);
        // The preset changes size, rules and zoom, yet the view is to be updated just once.
        QCOMPARE(view.m_updates, 1);
        QVERIFY(!view.m_stopped); // the simulation is not touched
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{100, 100, 1}));
        QVERIFY(doc.m_slide.IsAlive(50, 50, 0));
        QVERIFY(doc.m_slide.m_birth[3] && doc.m_slide.m_death[1] && !doc.m_slide.m_death[2]);

        // Moves the zoom away from 5.0, so that the next check proves OnSlide3D sets it and does
        // not merely inherit it from the 2D preset.
        view.m_zoom = 9.0;
        doc.OnSlide3D();
        QCOMPARE(view.m_zoom, 5.0);
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{100, 100, 100}));
        QVERIFY(IsRuleSet3D(doc.m_slide));
        QVERIFY(doc.m_slide.IsAlive(50, 50, 0));
        QVERIFY(!doc.m_slide.IsAlive(50, 50, 7)); // pruned by the flat box for good
        // The view is declared after the document and so destroyed before it; detaching it keeps
        // the document from holding a pointer to a dead view.
        doc.RemoveView(&view);
    }

    void presetsWithoutViewDoTheRest()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        // Without a view there is nothing to zoom, and the preset must still resize the slide.
        QCOMPARE(doc.GetSlideView(), nullptr);
        doc.OnSlide2D();
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{100, 100, 1}));
    }

    void slideCommandsNotifyViewsOnly()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        CRecordingView view;
        doc.AddView(&view);
        // Erasing first makes the count after the fill the work of the fill alone.
        doc.OnSlideErase();
        QCOMPARE(doc.m_slide.GetCellCount(), 0u);
        doc.OnSlideFill();
        const std::uint32_t filled = doc.m_slide.GetCellCount();
        QVERIFY(filled > 0);
        doc.OnSlideRandom();
        // Random cells are added to what is already alive, so the count may stay equal but not
        // drop.
        QVERIFY(doc.m_slide.GetCellCount() >= filled);
        QCOMPARE(view.m_updates, 3);
        // None of the three commands touches the zoom, whereas the presets set it to 5.0.
        QCOMPARE(view.m_zoom, 14.0);
        QCOMPARE(doc.Speed, 60);
        doc.RemoveView(&view);
    }

    void openReplacesTheSlideAndLeavesTheSettings()
    {
        // Differs from the default of 60, so opening a file that reset the speed would be noticed.
        m_sandbox->Write("Speed", 80);
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.m_slide.m_respawnBelow = 5;
        CHintView view;
        doc.AddView(&view);
        const QByteArray profile = m_sandbox->ReadProfile();
        // In the cell data, b is dead, o is alive, $ ends a row and / ends a layer. The four
        // layers hold 2, 5, 5 and 2 cells, which gives the 14 expected below.
        const QString path =
            m_sandbox->WriteFile("ship.rle3", "3D version=1 size=40 pos=19,18,18\n"
                                              "x=2 y=4 z=4 rule=3D4,7/5,8\n"
                                              "$bo$bo/bo$bo$bo$oo/oo$bo$bo$bo/$bo$bo!\n");
        QVERIFY(doc.OnOpenDocument(path));
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{40, 40, 40}));
        QCOMPARE(QString::fromStdString(FormatRule(GetRules(doc.m_slide))), QString("3D4,7/5,8"));
        QCOMPARE(doc.m_slide.GetCellCount(), 14u); // exactly the file's cells, no edge markers
        // The first layer skips a row and then has "bo", a live cell at offset 1,1,0; added to
        // pos=19,18,18 this gives 20,19,18.
        QVERIFY(doc.m_slide.IsAlive(20, 19, 18));
        QCOMPARE(view.m_hint, HINT_SLIDE_RESEEDED);
        QCOMPARE(doc.Speed, 80);
        QCOMPARE(doc.m_slide.m_respawnBelow, 5);
        QCOMPARE(m_sandbox->ReadProfile(), profile);
        doc.RemoveView(&view);
    }

    void refusedFileIsToldAndLeavesTheSlide()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        const CPattern before = PatternFromSlide(doc.m_slide);
        const QString path =
            m_sandbox->WriteFile("bad.rle3", "3D version=1 size=10\nx=2 y=1 z=1 rule=3D/\n3o!");
        QString text;
        // Has to be set up before the open call, which does not return while the message box is
        // up. The handler copies the text first and then dismisses the box.
        WhenModal<QMessageBox>(
            [&text](QMessageBox* box)
            {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            });
        QVERIFY(!doc.OnOpenDocument(path));
        QVERIFY2(text.contains("bad.rle3") && text.contains("line 3") && text.contains("column 2"),
                 qPrintable(text));
        QVERIFY(PatternFromSlide(doc.m_slide) == before);
    }

    void saveWritesWhatOpenReadsBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("flat");
        QTest::newRow("3D") << "slide.rle3" << false;
        QTest::newRow("2D") << "slide.rle" << true;
        QTest::newRow("2D slide in the 3D format") << "slide.rle3" << true;
        QTest::newRow("other name") << "slide.life" << false;
    }
    void saveWritesWhatOpenReadsBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, flat);
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        // The preset comes before the cluster, so the cells are placed in the flat box instead of
        // being pruned by it.
        if (flat)
            doc.OnSlide2D();
        doc.m_slide.RandomCluster(false);
        const QString path = m_sandbox->Path() + "/" + name;
        QVERIFY(doc.OnSaveDocument(path));
        // A new document starts with the 3D preset, so for the flat rows the one-layer box has to
        // come from the file.
        COstrelDoc other;
        QVERIFY(other.OnNewDocument());
        QVERIFY(other.OnOpenDocument(path));
        QVERIFY(PatternFromSlide(other.m_slide) == PatternFromSlide(doc.m_slide));
    }

    void saveThatCannotBeWrittenKeepsTheOldFile()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument()); // a 3D slide: no 2D file can hold it
        // A valid file already stands at the target path; the refused save must leave it byte for
        // byte as it was, so refusal has to come before any truncation.
        const QString path = m_sandbox->WriteFile("flat.rle", "x = 3, y = 1\n3o!\n");
        QString text;
        WhenModal<QMessageBox>(
            [&text](QMessageBox* box)
            {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            });
        QVERIFY(!doc.OnSaveDocument(path));
        // The message must name the file and also point to the .rle3 format, which can hold a 3D
        // slide.
        QVERIFY2(text.contains("flat.rle") && text.contains(".rle3"), qPrintable(text));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("x = 3, y = 1\n3o!\n"));
    }

private:
    // A view that also keeps the last update's hint.
    class CHintView : public CRecordingView
    {
    public:
        void OnUpdate(CView* sender, long hint, void* object) override
        {
            m_hint = hint;
            // Forwarded so that the base class still does its own recording of the update.
            CRecordingView::OnUpdate(sender, hint, object);
        }
        long m_hint = -1;
    };
};

// The moc include below must stay after the class, because the generated code needs the full
// definition, which exists only in this source file.
QTEST_MAIN(OstrelDocTest)
#include "OstrelDocTest.moc"
