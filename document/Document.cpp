// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Document.h"

#include "DisplayDefaults.h"
#include "DrawStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>

Document::Document(QObject* parent)
    : QObject(parent), m_slide(PRESET_SIZE, PRESET_SIZE, PRESET_SIZE),
      m_farColor(DEFAULT_FAR_COLOR), m_nearColor(DEFAULT_NEAR_COLOR)
{
    // A new slide draws the same cells every time; each start of the program gets its own.
    m_slide.Seed(static_cast<unsigned>(std::time(nullptr)));
}

void Document::newDocument()
{
    m_speed = DEFAULT_SPEED;
    m_drawStyle = CELLTYPE_CIRCLES;
    m_farColor = DEFAULT_FAR_COLOR;
    m_nearColor = DEFAULT_NEAR_COLOR;
    m_slide.Preset3D(PRESET_SIZE);
    // Absent keys keep the defaults above, the box 100 a side and the limits as they are.
    SettingsValues defaults = settingsValues();
    defaults.sizeX = defaults.sizeY = defaults.sizeZ = PRESET_SIZE;
    configure(m_settings.load(defaults));
    // Clears the cells of the previous document and the edge markers of the size changes.
    m_slide.EraseAll();
    m_slide.RandomCluster(true);
    setFile(QByteArray());
    emit rulesChanged(GetRules(m_slide));
    emit started();
}

SettingsValues Document::settingsValues() const
{
    SettingsValues values;
    values.speed = m_speed;
    values.drawStyle = m_drawStyle;
    values.farColor = m_farColor;
    values.nearColor = m_nearColor;
    m_slide.GetDimensions(values.sizeX, values.sizeY, values.sizeZ);
    values.respawnBelow = m_slide.m_respawnBelow;
    values.birthCap = m_slide.m_birthCap;
    return values;
}

void Document::configure(const SettingsValues& values)
{
    m_speed = values.speed;
    m_drawStyle = values.drawStyle;
    m_farColor = values.farColor;
    m_nearColor = values.nearColor;
    m_slide.m_respawnBelow = values.respawnBelow;
    m_slide.m_birthCap = values.birthCap;
    m_slide.SetDimensions(values.sizeX, values.sizeY, values.sizeZ);
}

bool Document::saveSettings(QString* error)
{
    // The clamped box, as the slide has it.
    return m_settings.save(settingsValues(), error);
}

void Document::erase()
{
    m_slide.EraseAll();
    emit reseeded();
}

void Document::fill()
{
    m_slide.FillBlock();
    emit reseeded();
}

void Document::randomize()
{
    m_slide.RandomCluster(false);
    emit reseeded();
}

void Document::applyPreset(bool threeD)
{
    emit presetApplying();
    if (threeD)
        m_slide.Preset3D(PRESET_SIZE);
    else
        m_slide.Preset2D(PRESET_SIZE);
    settleCounters();
    emit rulesChanged(GetRules(m_slide));
    emit reseeded();
}

void Document::setRules(const CRules& rules)
{
    SetRules(m_slide, rules);
    emit rulesChanged(GetRules(m_slide));
}

void Document::settleCounters()
{
    m_slide.m_births = 0;
    m_slide.m_deaths = 0;
    m_slide.m_stable = m_slide.GetCellCount();
}

void Document::setFile(const QByteArray& path)
{
    // Made absolute as bytes: a round trip through QString would change a name that is not
    // text in the system's encoding.
    m_localPath = path;
    if (!path.isEmpty() && !path.startsWith('/'))
        m_localPath = QFile::encodeName(QDir::currentPath()) + '/' + path;
    m_title = path.isEmpty() ? tr("The Game of Life in 3D") : QFileInfo(filePath()).fileName();
    emit titleChanged(m_title);
}

QString Document::filePath() const
{
    return QFile::decodeName(m_localPath);
}
