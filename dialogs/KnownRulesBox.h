// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QComboBox>

// A drop-down narrower than its entries whose list opens wide enough for the whole of each,
// as far as the screen allows.
class KnownRulesBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

    // The width an entry of the open list needs to show the longest name whole.
    int widestEntry() const;
};
