// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace
{
const QString ORGANISATION = QStringLiteral("NORVEX");
const QString APPLICATION = QStringLiteral("Ostrel");
const QString WINDOW_STATE = QStringLiteral("Window/State");

// The profile's keys in the order they are read and written, with the value each holds.
template <typename Values, typename Visit>
void forEachKey(Values& values, Visit visit)
{
    visit(QStringLiteral("Settings/CellType"), values.drawStyle);
    visit(QStringLiteral("Settings/Color1"), values.farColor);
    visit(QStringLiteral("Settings/Color2"), values.nearColor);
    visit(QStringLiteral("Settings/Speed"), values.speed);
    visit(QStringLiteral("Settings/X"), values.sizeX);
    visit(QStringLiteral("Settings/Y"), values.sizeY);
    visit(QStringLiteral("Settings/Z"), values.sizeZ);
    visit(QStringLiteral("Settings/Limit1"), values.respawnBelow);
    visit(QStringLiteral("Settings/Limit2"), values.birthCap);
}

QString lockFileOf(const QString& fileName)
{
    return fileName + QStringLiteral(".lock");
}
} // namespace

Settings::Settings() = default;
Settings::~Settings() = default;

QString Settings::fileName() const
{
    if (m_fileName.isEmpty())
    {
        // Asked of a settings object whose file does not exist: a settings object reads its
        // file as it is made, and the profile's may be one that must not be read.
        const QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral(".ostrel"),
                              QStringLiteral("probe"));
        const QString base = QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
        m_fileName = base + QLatin1Char('/') + ORGANISATION + QLatin1Char('/') + APPLICATION +
                     QStringLiteral(".conf");
    }
    return m_fileName;
}

QSettings& Settings::profile() const
{
    if (!m_profile)
    {
#ifdef Q_OS_WIN
        m_profile = std::make_unique<QSettings>(ORGANISATION, APPLICATION);
#else
        m_profile = std::make_unique<QSettings>(fileName(), QSettings::IniFormat);
#endif
    }
    return *m_profile;
}

bool Settings::isUsable() const
{
#ifdef Q_OS_WIN
    return true;
#else
    const QFileInfo file(fileName());
    return !file.exists() || file.isFile();
#endif
}

SettingsValues Settings::load(const SettingsValues& defaults) const
{
    if (m_unsaved)
        return *m_unsaved;
    SettingsValues values = defaults;
    if (!isUsable())
        return values; // read as empty
    const QSettings& settings = profile();
    forEachKey(values,
               [&settings](const QString& key, auto& value)
               {
                   const QVariant stored = settings.value(key);
                   if (!stored.isValid())
                       return;
                   // Across runs every value comes back as text.
                   bool ok = false;
                   const int read = stored.toString().toInt(&ok);
                   if (ok)
                       value = static_cast<std::remove_reference_t<decltype(value)>>(read);
               });
    return values;
}

bool Settings::save(const SettingsValues& values, QString* error)
{
    m_unsaved = values;
    if (isWritable())
    {
        QSettings& settings = profile();
        forEachKey(values, [&settings](const QString& key, auto value)
                   { settings.setValue(key, static_cast<int>(value)); });
    }
    if (!sync(error))
        return false;
    m_unsaved.reset();
    return true;
}

QByteArray Settings::windowState() const
{
    return isUsable() ? profile().value(WINDOW_STATE).toByteArray() : QByteArray();
}

bool Settings::isWritable() const
{
    // Qt would wait for ever on a lock file it can never take.
    return isUsable() && !QFileInfo(lockFileOf(fileName())).isDir();
}

bool Settings::saveWindowState(const QByteArray& state)
{
    if (isWritable())
        profile().setValue(WINDOW_STATE, state);
    return sync(nullptr);
}

bool Settings::sync(QString* error)
{
    if (isWritable())
    {
        QSettings& settings = profile();
        // One sync writes the whole file through a temporary and a rename: a reader finds
        // the old values or the new ones, never a mix.
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return true;
    }
    if (error)
        *error = tr("The settings could not be saved to %1: %2.")
                     .arg(QDir::toNativeSeparators(fileName()), writeFailureReason());
    // A settings object keeps the first error it met for good; the next write starts afresh.
    m_profile.reset();
    return false;
}

// Why the settings file cannot be written, as far as the file system tells.
QString Settings::writeFailureReason() const
{
#ifdef Q_OS_WIN
    return tr("the registry refused the values");
#else
    const QFileInfo file(fileName());
    if (file.isDir())
        return tr("a folder of that name is in its place");
    if (file.exists() && !file.isFile())
        return tr("it is not a regular file");
    if (QFileInfo(lockFileOf(fileName())).isDir())
        return tr("a folder is in the place of its lock file");
    // The nearest part of the path that exists: a file there blocks the folders below it,
    // a folder there has to let us write into it.
    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && folder.absolutePath() != folder.absoluteFilePath())
        folder.setFile(folder.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.isDir())
        return tr("%1 is a file, not a folder").arg(folderName);
    if (!folder.isWritable())
        return tr("the folder %1 is read-only").arg(folderName);
    if (file.exists() && !file.isWritable())
        return tr("the file is read-only");
    if (m_profile && m_profile->status() == QSettings::FormatError)
        return tr("its contents are not settings this program can read");
    return tr("the file could not be written");
#endif
}
