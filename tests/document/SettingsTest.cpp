// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Settings.h"
#include "ProfileSandbox.h"

#include <QtTest>

#include <functional>

#include <sys/stat.h>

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

QString Folder(const CProfileSandbox& sandbox)
{
    return QFileInfo(sandbox.ProfileFile()).absolutePath();
}

const Blocker FolderInPlaceOfFile = [](const CProfileSandbox& sandbox)
{ return QDir().mkpath(sandbox.ProfileFile()); };
const Blocker FileInPlaceOfFolder = [](const CProfileSandbox& sandbox)
{
    QFile file(Folder(sandbox));
    return file.open(QIODevice::WriteOnly);
};
const Blocker FolderInPlaceOfLock = [](const CProfileSandbox& sandbox)
{ return QDir().mkpath(sandbox.ProfileFile() + ".lock"); };
const Blocker ReadOnlyFolder = [](const CProfileSandbox& sandbox)
{
    QFile::setPermissions(Folder(sandbox), QFile::ReadOwner | QFile::ExeOwner);
    return !CanCreateIn(Folder(sandbox));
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
// The profile a link to something that is not a file: a named pipe stands for a device,
// which the test may not make. Reading the pipe would block, replacing it would lose it.
const Blocker LinkToPipe = [](const CProfileSandbox& sandbox)
{
    QDir().mkpath(Folder(sandbox));
    const QString pipe = sandbox.Path() + "/pipe";
    return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 &&
           QFile::link(pipe, sandbox.ProfileFile());
};

// Undoes every blocker above.
void Unblock(const CProfileSandbox& sandbox)
{
    QFile::setPermissions(sandbox.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString folder = Folder(sandbox);
    if (QFileInfo(folder).isFile())
        QFile::remove(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo(sandbox.ProfileFile()).isSymLink())
        QFile::remove(sandbox.ProfileFile());
    else if (QFileInfo(sandbox.ProfileFile()).isDir())
        QDir(sandbox.ProfileFile()).removeRecursively();
    else
        QFile::setPermissions(sandbox.ProfileFile(), QFile::ReadOwner | QFile::WriteOwner);
    QDir(sandbox.ProfileFile() + ".lock").removeRecursively();
}

SettingsValues Some()
{
    SettingsValues values;
    values.speed = 250;
    values.drawStyle = 2;
    values.farColor = 13438215;
    values.nearColor = 0xffffffff;
    values.sizeX = 40;
    values.sizeY = 1000;
    values.sizeZ = 1;
    values.respawnBelow = -7;
    values.birthCap = 900;
    return values;
}
} // namespace

Q_DECLARE_METATYPE(Blocker)

// The per-user profile: the nine settings as integers, anything that is not one read as
// absent, written in one commit that says why it failed; and the window's state beside them.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void absentValuesGiveTheDefaults()
    {
        CProfileSandbox sandbox;
        Settings settings;
        QCOMPARE(settings.fileName(), sandbox.ProfileFile());
        QVERIFY(settings.load(Some()) == Some());
        QVERIFY(settings.windowState().isEmpty());
        QVERIFY(!sandbox.HasProfileFile());
    }

    void savedValuesAreReadBackFromTheFile()
    {
        CProfileSandbox sandbox;
        QVERIFY(Settings().save(Some()));
        QSettings file("NORVEX", "Ostrel");
        file.beginGroup("Settings");
        const QStringList keys = {"CellType", "Color1", "Color2", "Speed", "X",
                                  "Y",        "Z",      "Limit1", "Limit2"};
        QCOMPARE(file.childKeys().size(), keys.size());
        const QList<qint64> values = {2, 13438215, -1, 250, 40, 1000, 1, -7, 900};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(file.value(keys[i]).toLongLong(), values[i]);
        QVERIFY(Settings().load(SettingsValues()) == Some());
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
        SettingsValues defaults;
        defaults.speed = 42;
        QCOMPARE(Settings().load(defaults).speed, expected);
    }

    void windowStateIsKeptApartFromTheSettings()
    {
        CProfileSandbox sandbox;
        QVERIFY(Settings().saveWindowState("bars"));
        QCOMPARE(Settings().windowState(), QByteArray("bars"));
        QCOMPARE(QSettings("NORVEX", "Ostrel").allKeys(), QStringList{"Window/State"});
    }

    // A write the file refuses: the caller learns the file and the reason, the file keeps
    // every old value, the new ones serve for the rest of the run, and once the file takes
    // writes again the next save stores them.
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
        QTest::newRow("link to a pipe") << LinkToPipe << false << "it is not a regular file";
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
        const QByteArray before = oldFile ? sandbox.ReadProfile() : QByteArray();
        const bool blocked = block(sandbox);
        auto unblock = qScopeGuard([&] { Unblock(sandbox); });
        if (!blocked)
            QSKIP("this user writes the file all the same (root ignores permissions)");
        const QFileInfo blocking(sandbox.ProfileFile());

        Settings settings;
        QVERIFY(settings.load(SettingsValues()) == SettingsValues()); // the old values at most
        QString error;
        QVERIFY(!settings.save(Some(), &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(sandbox.ProfileFile())),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        if (oldFile)
            QCOMPARE(sandbox.ReadProfile(), before); // what the next start reads
        // Whatever stood in the file's place is still there, as it was.
        QCOMPARE(QFileInfo(sandbox.ProfileFile()).isSymLink(), blocking.isSymLink());
        QCOMPARE(QFileInfo(sandbox.ProfileFile()).isFile(), blocking.isFile());
        QVERIFY(settings.load(SettingsValues()) == Some());

        unblock.dismiss();
        Unblock(sandbox);
        QVERIFY(settings.save(settings.load(SettingsValues()), &error));
        QVERIFY(Settings().load(SettingsValues()) == Some());
    }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
