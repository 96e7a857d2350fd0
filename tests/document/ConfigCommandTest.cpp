// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppFixture.h"
#include "CommandIds.h"
#include "ConfigDlg.h"
#include "ConfigDlgControls.h"
#include "DocumentProbes.h"
#include "OstrelDoc.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <array>
#include <climits>
#include <functional>

namespace
{
const int Fields[] = {IDC_X,      IDC_Y,      IDC_Z,      IDC_SPEED,
                      IDC_COLOR1, IDC_COLOR2, IDC_LIMIT1, IDC_LIMIT2};

// What the dialog shows: the eight fields in order, then the index of the checked style.
QStringList Shown(const CConfigDlg* dlg)
{
    QStringList shown;
    for (int id : Fields)
        shown << Edit(dlg, id)->text();
    int style = -1;
    for (int i = 0; i < 4; ++i)
        if (Radio(dlg, RadioIds[i])->isChecked())
            style = i;
    shown << QString::number(style);
    return shown;
}

// Runs Config through the document's command table; `answer` drives the dialog.
void RunConfig(COstrelDoc& doc, std::function<void(CConfigDlg*)> answer)
{
    bool answered = false;
    WhenModal<CConfigDlg>(
        [&](CConfigDlg* dlg)
        {
            answered = true;
            answer(dlg);
        });
    QVERIFY(doc.OnCmdMsg(ID_CONFIG, CCmdCode::Execute, nullptr));
    QVERIFY(answered);
}
} // namespace

// The Config command: the view stopped and zoomed out first, the dialog loaded from the
// document, and on OK the values stored and saved in the profile.
class ConfigCommandTest : public QObject, protected CAppFixture<>
{
    Q_OBJECT

private slots:
    void init() { StartApp(); }
    void cleanup() { StopApp(); }

    void viewIsStoppedAndZoomedBeforeTheDialog_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void viewIsStoppedAndZoomedBeforeTheDialog()
    {
        QFETCH(bool, confirm);
        m_sandbox->Write("Speed", 80);
        const QByteArray profileBefore = m_sandbox->ReadProfile();
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        CRecordingView view;
        doc.AddView(&view);
        bool stopped = false;
        double zoom = 0;
        int updates = -1;
        RunConfig(doc,
                  [&](CConfigDlg* dlg)
                  {
                      stopped = view.m_stopped;
                      zoom = view.m_zoom;
                      updates = view.m_updates;
                      Edit(dlg, IDC_SPEED)->setText("999");
                      Click(dlg, confirm ? IDOK : IDCANCEL);
                  });
        QVERIFY(stopped);
        QCOMPARE(zoom, 2.0);
        QCOMPARE(updates, 0);
        QCOMPARE(view.m_updates, 1); // after OK and after Cancel alike
        QCOMPARE(view.m_zoom, 2.0);
        QCOMPARE(doc.Speed, confirm ? 999 : 80);
        if (confirm)
            QVERIFY(m_sandbox->ReadProfile() != profileBefore);
        else
            QCOMPARE(m_sandbox->ReadProfile(), profileBefore);
        doc.RemoveView(&view);
    }

    void okStoresTheValuesAndWritesTheProfile()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.m_slide.m_respawnBelow = 7;
        QStringList loaded;
        RunConfig(doc,
                  [&](CConfigDlg* dlg)
                  {
                      loaded = Shown(dlg);
                      const QStringList typed = {"5",     "40",       "1",          "250",
                                                 "65280", "16711680", "2147483648", "4294967295"};
                      for (int i = 0; i < typed.size(); ++i)
                          Edit(dlg, Fields[i])->setText(typed[i]);
                      Radio(dlg, IDC_SQUARES)->click();
                      Click(dlg, IDOK);
                  });
        QCOMPARE(loaded,
                 (QStringList{"100", "100", "100", "60", "13438215", "5460991", "7", "0", "0"}));
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{10, 40, 1})); // X is clamped to 10
        QCOMPARE(doc.Speed, 250);
        QCOMPARE(doc.CellType, 2);
        QCOMPARE(doc.Color1, 65280u);
        QCOMPARE(doc.Color2, 16711680u);
        QCOMPARE(doc.m_slide.m_respawnBelow, INT_MIN); // 2^31 and above: off
        QCOMPARE(doc.m_slide.m_birthCap, -1);

        QSettings settings("NORVEX", "Ostrel");
        settings.beginGroup("Settings");
        const QStringList keys = {"CellType", "Color1", "Color2", "Speed", "X",
                                  "Y",        "Z",      "Limit1", "Limit2"};
        QCOMPARE(settings.childKeys().size(), keys.size());
        const QList<qint64> values = {2, 65280, 16711680, 250, 10, 40, 1, INT_MIN, -1};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(settings.value(keys[i]).toLongLong(), values[i]);

        // The dialog opens on the stored values next time: the clamped size, the limits
        // as the unsigned numbers they were typed as.
        QStringList reopened;
        RunConfig(doc,
                  [&](CConfigDlg* dlg)
                  {
                      reopened = Shown(dlg);
                      Click(dlg, IDCANCEL);
                  });
        QCOMPARE(reopened, (QStringList{"10", "40", "1", "250", "65280", "16711680", "2147483648",
                                        "4294967295", "2"}));

        // A new document reads back what was saved.
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{10, 40, 1}));
        QCOMPARE(doc.m_slide.m_birthCap, -1);
    }

    // A profile that refuses the write: the user is told which file and why, the file keeps
    // the old nine, and the confirmed values stay in use, for a new document too.
    void refusedSaveIsReportedAndTheOldFileKept_data()
    {
        QTest::addColumn<bool>("readOnlyFolder"); // else a folder blocks the lock file
        QTest::addColumn<QString>("reason");
        QTest::newRow("lock file blocked") << false << "lock file";
        QTest::newRow("read-only folder") << true << "is read-only";
    }
    void refusedSaveIsReportedAndTheOldFileKept()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(QString, reason);
        const QStringList keys = {"CellType", "Color1", "Color2", "Speed", "X",
                                  "Y",        "Z",      "Limit1", "Limit2"};
        for (const QString& key : keys)
            m_sandbox->Write(key, 11);
        const QByteArray before = m_sandbox->ReadProfile();
        const QString folder = QFileInfo(m_sandbox->ProfileFile()).absolutePath();
        const QString lock = m_sandbox->ProfileFile() + ".lock";
        auto unblock = qScopeGuard(
            [&]
            {
                QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QDir(lock).removeRecursively();
            });
        if (readOnlyFolder)
        {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            QFile probe(folder + "/probe");
            if (probe.open(QIODevice::WriteOnly))
                QSKIP("this user writes the folder all the same (root ignores permissions)");
        }
        else
        {
            QVERIFY(QDir().mkpath(lock));
        }

        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.Speed, 11);
        QString message;
        RunConfig(doc,
                  [&](CConfigDlg* dlg)
                  {
                      WhenModal<QMessageBox>(
                          [&](QMessageBox* box)
                          {
                              message = box->text();
                              box->accept();
                          });
                      Edit(dlg, IDC_SPEED)->setText("999");
                      Edit(dlg, IDC_X)->setText("40");
                      Click(dlg, IDOK);
                  });
        QVERIFY2(message.contains(QDir::toNativeSeparators(m_sandbox->ProfileFile())),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(m_sandbox->ReadProfile(), before);
        QCOMPARE(doc.Speed, 999);
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.Speed, 999);
        QCOMPARE(Size(doc.m_slide)[0], 40);
    }

    void drawStyleOutsideTheStylesStoresMinusOne()
    {
        m_sandbox->Write("CellType", 9);
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.CellType, 9);
        QString style;
        RunConfig(doc,
                  [&](CConfigDlg* dlg)
                  {
                      style = Shown(dlg).last();
                      Click(dlg, IDOK);
                  });
        QCOMPARE(style, QString("-1"));
        QCOMPARE(doc.CellType, -1);
        QCOMPARE(QSettings("NORVEX", "Ostrel").value("Settings/CellType").toInt(), -1);
    }

    void confirmingUnchangedPlacesTheEdgeMarkersAgain()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QVERIFY(!doc.m_slide.IsAlive(0, 0, 0));
        const std::uint32_t cluster = doc.m_slide.GetCellCount();
        RunConfig(doc, [](CConfigDlg* dlg) { Click(dlg, IDOK); });
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{100, 100, 100}));
        QVERIFY(doc.m_slide.IsAlive(0, 0, 0));
        QVERIFY(doc.m_slide.IsAlive(0, 99, 99));
        QVERIFY(doc.m_slide.GetCellCount() > cluster); // the cluster is kept, markers added
        QVERIFY(m_sandbox->HasProfileFile());
    }

    void documentWithoutViewStillRunsConfig()
    {
        COstrelDoc doc;
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.GetSlideView(), nullptr);
        RunConfig(doc,
                  [](CConfigDlg* dlg)
                  {
                      Edit(dlg, IDC_Z)->setText("1");
                      Click(dlg, IDOK);
                  });
        QCOMPARE(Size(doc.m_slide), (std::array<int, 3>{100, 100, 1}));
        QCOMPARE(QSettings("NORVEX", "Ostrel").value("Settings/Z").toInt(), 1);
    }
};

QTEST_MAIN(ConfigCommandTest)
#include "ConfigCommandTest.moc"
