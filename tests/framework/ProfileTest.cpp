#include "ProfileSandbox.h"
#include "WinApp.h"

#include <QtTest>

// The per-user profile: integers stored under the company key and the application name,
// anything that is not an integer read as absent.
class ProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void absentValueGivesDefault()
    {
        CProfileSandbox sandbox;
        CWinApp app("Ostrel");
        app.SetRegistryKey("NORVEX");
        QCOMPARE(app.GetProfileInt("Settings", "Speed", 60), 60);
        QVERIFY(!sandbox.HasProfileFile());
    }

    void writtenValueReadBackFromFile()
    {
        CProfileSandbox sandbox;
        {
            CWinApp app("Ostrel");
            app.SetRegistryKey("NORVEX");
            QVERIFY(app.WriteProfileInt("Settings", "Color1", 13438215));
            QVERIFY(app.WriteProfileInt("Settings", "Limit1", -7));
        }
        QVERIFY(sandbox.HasProfileFile());
        CWinApp app("Ostrel");
        app.SetRegistryKey("NORVEX");
        QCOMPARE(app.GetProfileInt("Settings", "Color1", 0), 13438215);
        QCOMPARE(app.GetProfileInt("Settings", "Limit1", 0), -7);
    }

    void storedTextThatIsNotAnIntegerCountsAsAbsent_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer text") << "250" << 250;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("word") << "fast" << 42;
        QTest::newRow("fraction") << "1.5" << 42;
        QTest::newRow("empty") << "" << 42;
        QTest::newRow("beyond 32 bits") << "99999999999" << 42;
    }
    void storedTextThatIsNotAnIntegerCountsAsAbsent()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        CProfileSandbox sandbox;
        sandbox.Write("Speed", stored);
        CWinApp app("Ostrel");
        app.SetRegistryKey("NORVEX");
        QCOMPARE(app.GetProfileInt("Settings", "Speed", 42), expected);
    }

    void recentFilesAreReadButNeverWritten()
    {
        CProfileSandbox sandbox;
        {
            QSettings settings("NORVEX", "Ostrel");
            settings.setValue("Recent File List/File1", "/tmp/a.ost");
        }
        const QByteArray before = [&]
        {
            QFile file(sandbox.ProfileFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        {
            CWinApp app("Ostrel");
            app.SetRegistryKey("NORVEX");
            app.LoadStdProfileSettings(4);
            QCOMPARE(app.GetRecentFileList(), QStringList{"/tmp/a.ost"});
            for (int i = 0; i < 6; ++i)
                app.AddToRecentFileList(QString("/tmp/%1.ost").arg(i));
            QCOMPARE(app.GetRecentFileList().size(), 4);
            QCOMPARE(app.GetRecentFileList().front(), QString("/tmp/5.ost"));
        }
        QFile file(sandbox.ProfileFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_MAIN(ProfileTest)
#include "ProfileTest.moc"
