// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the per-user profile at a temporary folder for as long as it lives, so that no test
// reads or writes the real one, even when the test is run by hand.
class CProfileSandbox
{
public:
    CProfileSandbox()
    {
        // Without its folder the profile would fall back on the real one: stop the run.
        if (!m_dir.isValid())
            qFatal("no temporary profile folder: %s", qPrintable(m_dir.errorString()));
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    QString Path() const { return m_dir.path(); }
    // The settings file of the program, whether or not it exists yet.
    QString ProfileFile() const { return m_dir.filePath(QStringLiteral("NORVEX/Ostrel.conf")); }
    bool HasProfileFile() const { return QFile::exists(ProfileFile()); }
    // The settings file as it stands on disk; empty while there is none.
    QByteArray ReadProfile() const
    {
        QFile file(ProfileFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes a file of the test's own beside the profile and returns its path.
    QString WriteFile(const QString& name, const QByteArray& text) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

    void Write(const QString& key, const QVariant& value) const
    {
        QSettings settings(QStringLiteral("NORVEX"), QStringLiteral("Ostrel"));
        settings.setValue(QStringLiteral("Settings/") + key, value);
        settings.sync();
    }

private:
    QTemporaryDir m_dir;
};
