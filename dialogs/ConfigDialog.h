// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// What the configuration dialog edits.
struct ConfigValues
{
    int speed = 0; // timer period in milliseconds
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    int drawStyle = -1;             // index of the selected draw style, -1 when none
    std::uint32_t farColor = 0;     // gradient colour of the farthest cells, 0x00BBGGRR
    std::uint32_t nearColor = 0;    // of the nearest cells
    std::uint32_t respawnBelow = 0; // population below which a cluster is added; 0 is off
    std::uint32_t birthCap = 0;     // population above which births are refused; 0 is off
};

// The configuration dialog: slide size, speed, draw style, the two gradient colours and the
// two population limits. It only shows, converts and validates; the caller loads the values
// before the run and reads them after OK.
class ConfigDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigDialog(QWidget* parent = nullptr);

    // Shows the values in every field.
    void setValues(const ConfigValues& values);
    // The values loaded, with the colours picked since and what OK has read.
    ConfigValues values() const { return m_values; }

    // Reads the fields in their order and closes only when all of them pass. The first one
    // refused is named in a message box and takes the focus with its text selected; the fields
    // read before it keep their new values.
    void accept() override;

private:
    void showValues();
    void pickColor(std::uint32_t ConfigValues::*color);
    bool refuse(QLineEdit* field, const QString& message);

    ConfigValues m_values;
    QLineEdit* m_speed = nullptr;
    QLineEdit* m_sizeX = nullptr;
    QLineEdit* m_sizeY = nullptr;
    QLineEdit* m_sizeZ = nullptr;
    QButtonGroup* m_drawStyles = nullptr;
    QLineEdit* m_farColor = nullptr;
    QLineEdit* m_nearColor = nullptr;
    QPushButton* m_pickFarColor = nullptr;
    QPushButton* m_pickNearColor = nullptr;
    QLineEdit* m_respawnBelow = nullptr;
    QLineEdit* m_birthCap = nullptr;
};
