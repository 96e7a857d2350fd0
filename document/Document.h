// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RuleNotation.h"
#include "Settings.h"
#include "Slide.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// The document: the slide, the display settings and the profile they are kept in, the
// new-document set-up, the slide's commands and its pattern files. It knows no window: what
// it changes, it tells through its signals.
class Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(QObject* parent = nullptr);

    CSlide& slide() { return m_slide; }
    const CSlide& slide() const { return m_slide; }
    Settings& settings() { return m_settings; }

    std::int32_t speed() const { return m_speed; }
    std::int32_t drawStyle() const { return m_drawStyle; }
    std::uint32_t farColor() const { return m_farColor; }
    std::uint32_t nearColor() const { return m_nearColor; }

    // "The Game of Life in 3D" for a new document, else the name of its file.
    QString title() const { return m_title; }
    // The file the document was read from or saved to; empty for a new document. Shown as
    // text; localFilePath() is the name as the system's bytes, which need not be text.
    QString filePath() const;
    QByteArray localFilePath() const { return m_localPath; }

    // The nine configured values: the display settings, the box and the limits.
    SettingsValues settingsValues() const;
    // Takes the values for the slide and the display, clamping the box; the profile is left
    // alone.
    void configure(const SettingsValues& values);
    // Writes the nine values to the profile in one commit; false, with the reason, when the
    // profile refuses them (they stay in use until the program ends).
    bool saveSettings(QString* error);

    // File types of the open and save dialogs, as Qt name filters, the default first.
    static QStringList fileFilters();
    // Replaces the slide's size, rules and cells by the file's; the settings stay as they
    // are. False, with the slide as it was and the reason, when the file cannot be read.
    bool open(const QString& path, QString* error);
    // As open, for a name taken as the system's bytes (the command line's).
    bool openLocal(const QByteArray& path, QString* error);
    // Writes the slide in the format its name's extension names (.rle3 otherwise); false,
    // with the old file whole and the reason, when it cannot.
    bool save(const QString& path, QString* error);
    bool saveLocal(const QByteArray& path, QString* error);

    static constexpr std::int32_t DEFAULT_SPEED = 60;
    static constexpr int PRESET_SIZE = 100;

public slots:
    // Display settings back to their defaults, then the profile's; the 3D rules on the stored
    // box, erased, with a new cluster at its centre.
    void newDocument();
    void erase();
    void fill();
    void randomize();
    // The 2D or the 3D preset on a 100-cell box; the cells that fit stay.
    void applyPreset(bool threeD);
    // The rules of the next steps; the slide is left as it is.
    void setRules(const CRules& rules);

signals:
    // A new document: whoever shows it starts over.
    void started();
    // The cells were replaced or reseeded: what follows the run starts over, and the picture
    // is made again.
    void reseeded();
    // About to give the slide a preset's box and rules: the view takes the preset's zoom.
    void presetApplying();
    void rulesChanged(const CRules& rules);
    void titleChanged(const QString& title);

private:
    void setFile(const QByteArray& path);
    // After a change of the whole slide between steps, the counters describe the slide as it
    // now stands: every cell stays, none is born or dies.
    void settleCounters();

    CSlide m_slide;
    Settings m_settings;
    std::int32_t m_speed = DEFAULT_SPEED;
    std::int32_t m_drawStyle = 0;
    std::uint32_t m_farColor = 0;
    std::uint32_t m_nearColor = 0;
    QString m_title;
    QByteArray m_localPath;
};
