// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

// The nine values the configuration edits, as the profile keeps them.
struct SettingsValues
{
    std::int32_t speed = 60;
    std::int32_t drawStyle = 0;
    std::uint32_t farColor = 0;
    std::uint32_t nearColor = 0;
    std::int32_t sizeX = 100;
    std::int32_t sizeY = 100;
    std::int32_t sizeZ = 100;
    std::int32_t respawnBelow = 0;
    std::int32_t birthCap = 0;

    bool operator==(const SettingsValues&) const = default;
};

// The per-user profile (organisation NORVEX, application Ostrel): the nine settings under
// Settings/ and the window's state under Window/State. Anything stored that is not an integer
// reads as absent; the nine are written in one commit; a write the file refuses says why, and
// its values are still read back for the rest of the run.
class Settings
{
    Q_DECLARE_TR_FUNCTIONS(Settings)

public:
    Settings();
    ~Settings();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The stored values; a key that is absent, or not an integer, keeps the value of `defaults`.
    SettingsValues load(const SettingsValues& defaults) const;
    // All nine in one commit: afterwards the file holds all of them or, on failure, none, and
    // `error` names the file and the reason.
    bool save(const SettingsValues& values, QString* error = nullptr);

    QByteArray windowState() const;
    bool saveWindowState(const QByteArray& state);

    QString fileName() const;

private:
    // The profile's settings object, made on first use; a write that failed starts afresh.
    QSettings& profile() const;
    // False when the file in the profile's place is not one we may read or replace (a device,
    // a pipe): Qt would block reading it, or rename over what a link points at.
    bool isUsable() const;
    bool isWritable() const;
    QString writeFailureReason() const;
    bool sync(QString* error);

    mutable QString m_fileName;
    mutable std::unique_ptr<QSettings> m_profile;
    // Values the file refused: read from here until a later save gets them in.
    std::optional<SettingsValues> m_unsaved;
};
