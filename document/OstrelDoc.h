// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DisplayDefaults.h"
#include "Document.h"
#include "DrawStyle.h"
#include "Slide.h"

#include <cstdint>

class COstrelDocHost;
class CSlideView;

// The document: the slide and the display settings, the new-document set-up, the slide
// commands, and the settings kept in the per-user profile.
class COstrelDoc : public CDocument
{
public:
    COstrelDoc();

    bool OnNewDocument() override;
    // A pattern file (.rle3, .rle) replaces the slide's size, rules and cells; the settings
    // in the profile stay as they are.
    bool OnOpenDocument(const QString& path) override;
    // Writes the slide's size, rules and live cells in the format the name's extension names.
    bool OnSaveDocument(const QString& path) override;
    QStringList GetFileFilters() const override;

    void LoadSettings();
    void SaveSettings();
    void UpdateRulesPanel();

    // The window whose Life Rules panel and status bar the document uses; null for none.
    void SetHost(COstrelDocHost* host) { m_host = host; }

    // The view showing the slide, or null while the document has none.
    CSlideView* GetSlideView() const;

    void OnSlideRandom();
    void OnSlideFill();
    void OnSlideErase();
    void OnSlide2D();
    void OnSlide3D();
    // Stops the simulation and runs the configuration dialog; OK stores and saves its values.
    void OnConfig();
    // Reads the Life Rules panel's boxes into the rule set, used from the next step on.
    void OnCommit();

    CSlide m_slide;
    std::int32_t Speed = 60;
    std::int32_t CellType = CELLTYPE_CIRCLES;
    std::uint32_t Color1 = DEFAULT_COLOR1;
    std::uint32_t Color2 = DEFAULT_COLOR2;

    static constexpr std::int32_t DEFAULT_SPEED = 60;
    static constexpr std::uint32_t DEFAULT_COLOR1 = DEFAULT_FAR_COLOR;
    static constexpr std::uint32_t DEFAULT_COLOR2 = DEFAULT_NEAR_COLOR;
    static constexpr double PRESET_ZOOM = 5.0;
    static constexpr double CONFIG_ZOOM = 2.0;
    static constexpr int PRESET_SIZE = 100;

private:
    void ApplyPreset(bool threeD);

    COstrelDocHost* m_host = nullptr;
};
