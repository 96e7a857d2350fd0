#pragma once

#include <QDir>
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
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    QString Path() const { return m_dir.path(); }
    // The settings file of the program, whether or not it exists yet.
    QString ProfileFile() const { return m_dir.filePath(QStringLiteral("NORVEX/Ostrel.conf")); }
    bool HasProfileFile() const { return QFile::exists(ProfileFile()); }

    void Write(const QString& key, const QVariant& value) const
    {
        QSettings settings(QStringLiteral("NORVEX"), QStringLiteral("Ostrel"));
        settings.setValue(QStringLiteral("Settings/") + key, value);
        settings.sync();
    }

private:
    QTemporaryDir m_dir;
};
