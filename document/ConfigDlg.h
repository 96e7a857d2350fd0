// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Dialog.h"

#include <cstdint>

// The configuration dialog: slide size, speed, draw style, the two gradient colours and the
// two population limits. It only shows, converts and validates; the document loads the
// members before the run and stores them after OK.
class CConfigDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CConfigDlg(QWidget* pParent = nullptr);

    std::int32_t m_nSpeed = 0;
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nZ = 0;
    std::int32_t m_nCellType = -1; // index of the selected draw style, -1 when none
    std::uint32_t m_nColor1 = 0;   // 0x00BBGGRR
    std::uint32_t m_nColor2 = 0;   // 0x00BBGGRR
    std::uint32_t m_nLimit1 = 0;
    std::uint32_t m_nLimit2 = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnPickColor1();
    void OnPickColor2();
    // Runs the colour chooser on `color`; on OK takes the choice and rewrites every control.
    void PickColor(std::uint32_t& color);
};
