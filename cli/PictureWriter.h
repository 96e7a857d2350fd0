// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PicturePainter.h"
#include "RasterSurface.h"
#include "RunDriver.h"

#include <cstdint>
#include <future>
#include <string>

class CSlide;

// The pictures of a run: painted on the run's thread by the window's renderer into the
// window's kind of back buffer, then written out on a thread of their own, at low priority,
// while the run steps on. The next picture waits for that write before it paints over the
// buffer.
class CPictureWriter
{
public:
    explicit CPictureWriter(const CRunOptions& options);
    ~CPictureWriter();

    CPictureWriter(const CPictureWriter&) = delete;
    CPictureWriter& operator=(const CPictureWriter&) = delete;

    // Paints the slide and starts writing it as the generation's picture; reports an earlier
    // write that failed.
    CRunResult Write(CSlide& slide, std::int64_t generation);
    // Waits for the writes under way; reports the first that failed.
    CRunResult Finish();
    // The picture last painted; the write under way only reads it.
    const CRasterSurface& Picture() const { return m_surface; }

private:
    std::string m_dir;
    CPicturePainter m_painter;
    CRasterSurface m_surface;
    std::future<CRunResult> m_writing;
};
