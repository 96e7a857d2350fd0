// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProfileSandbox.h"
#include "WinApp.h"

#include <QtTest>

#include <functional>

namespace
{
// Ways a profile can refuse a write: each makes the sandbox's settings file unwritable and
// says whether it binds the user running the test (permissions do not bind root).
using Blocker = std::function<bool(const CProfileSandbox&)>;

bool CanCreateIn(const QString& folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    const bool created = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return created;
}

const Blocker FolderInPlaceOfFile = [](const CProfileSandbox& sandbox)
{ return QDir().mkpath(sandbox.ProfileFile()); };
const Blocker FileInPlaceOfFolder = [](const CProfileSandbox& sandbox)
{
    QFile file(QFileInfo(sandbox.ProfileFile()).absolutePath());
    return file.open(QIODevice::WriteOnly);
};
const Blocker FolderInPlaceOfLock = [](const CProfileSandbox& sandbox)
{ return QDir().mkpath(sandbox.ProfileFile() + ".lock"); };
const Blocker ReadOnlyFolder = [](const CProfileSandbox& sandbox)
{
    const QString folder = QFileInfo(sandbox.ProfileFile()).absolutePath();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return !CanCreateIn(folder);
};
const Blocker ReadOnlyHome = [](const CProfileSandbox& sandbox)
{
    QFile::setPermissions(sandbox.Path(), QFile::ReadOwner | QFile::ExeOwner);
    return !CanCreateIn(sandbox.Path());
};
const Blocker ReadOnlyFile = [](const CProfileSandbox& sandbox)
{
    QFile::setPermissions(sandbox.ProfileFile(), QFile::ReadOwner);
    QFile file(sandbox.ProfileFile());
    return !file.open(QIODevice::Append);
};

// Undoes every blocker above.
void Unblock(const CProfileSandbox& sandbox)
{
    QFile::setPermissions(sandbox.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString folder = QFileInfo(sandbox.ProfileFile()).absolutePath();
    if (QFileInfo(folder).isFile())
        QFile::remove(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo(sandbox.ProfileFile()).isDir())
        QDir(sandbox.ProfileFile()).removeRecursively();
    else
        QFile::setPermissions(sandbox.ProfileFile(), QFile::ReadOwner | QFile::WriteOwner);
    QDir(sandbox.ProfileFile() + ".lock").removeRecursively();
}
} // namespace

Q_DECLARE_METATYPE(Blocker)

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

    void valuesWrittenTogetherLandInOneFile()
    {
        CProfileSandbox sandbox;
        {
            CWinApp app("Ostrel");
            app.SetRegistryKey("NORVEX");
            QString error;
            QVERIFY(app.WriteProfileInts("Settings", {{"Speed", 250}, {"X", 40}, {"Limit2", -1}},
                                         &error));
            QVERIFY(error.isEmpty());
        }
        QSettings settings("NORVEX", "Ostrel");
        QCOMPARE(settings.value("Settings/Speed").toInt(), 250);
        QCOMPARE(settings.value("Settings/X").toInt(), 40);
        QCOMPARE(settings.value("Settings/Limit2").toInt(), -1);
    }

    // A write the file refuses: the caller learns the file and the reason, the file keeps
    // every old value, the new ones serve for the rest of the run, and once the file takes
    // writes again the next write stores them too.
    void refusedWriteSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<Blocker>("block");
        QTest::addColumn<bool>("oldFile"); // whether a file of old values can be there
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder in place of the file")
            << FolderInPlaceOfFile << false << "a folder of that name is in its place";
        QTest::newRow("file in place of its folder")
            << FileInPlaceOfFolder << false << "NORVEX is a file, not a folder";
        QTest::newRow("folder in place of the lock file")
            << FolderInPlaceOfLock << true << "a folder is in the place of its lock file";
        QTest::newRow("read-only folder") << ReadOnlyFolder << true << "NORVEX is read-only";
        QTest::newRow("read-only home, no profile folder yet")
            << ReadOnlyHome << false << "is read-only";
        QTest::newRow("read-only file") << ReadOnlyFile << true << "the file is read-only";
    }
    void refusedWriteSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(Blocker, block);
        QFETCH(bool, oldFile);
        QFETCH(QString, reason);
        CProfileSandbox sandbox;
        if (oldFile)
        {
            sandbox.Write("Speed", 60);
            sandbox.Write("X", 100);
        }
        const QByteArray before = sandbox.ReadProfile();
        const bool blocked = block(sandbox);
        auto unblock = qScopeGuard([&] { Unblock(sandbox); });
        if (!blocked)
            QSKIP("this user writes the file all the same (root ignores permissions)");

        CWinApp app("Ostrel");
        app.SetRegistryKey("NORVEX");
        QString error;
        QVERIFY(!app.WriteProfileInts("Settings", {{"Speed", 250}, {"X", 40}}, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(sandbox.ProfileFile())),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(sandbox.ReadProfile(), before); // what the next start reads
        QCOMPARE(app.GetProfileInt("Settings", "Speed", 0), 250);
        QCOMPARE(app.GetProfileInt("Settings", "X", 0), 40);

        unblock.dismiss();
        Unblock(sandbox);
        QVERIFY(app.WriteProfileInt("Settings", "Z", 1, &error));
        QSettings settings("NORVEX", "Ostrel");
        QCOMPARE(settings.value("Settings/Speed").toInt(), 250);
        QCOMPARE(settings.value("Settings/X").toInt(), 40);
        QCOMPARE(settings.value("Settings/Z").toInt(), 1);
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
