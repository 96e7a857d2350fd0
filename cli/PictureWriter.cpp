// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureWriter.h"

#include "Picture.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace
{
CRunResult WriteOut(const CRasterSurface* surface, const std::string& path)
{
    std::string error;
    if (!WritePicture(*surface, path, error))
        return {RUN_FAILED, path + ": cannot write: " + error};
    return {};
}

// The pictures are background work: at the lowest priority their thread takes a core when the
// step and the render leave one free, rather than holding up one of their threads.
CRunResult WriteInBackground(const CRasterSurface* surface, const std::string& path)
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    return WriteOut(surface, path);
}
} // namespace

CPictureWriter::CPictureWriter(const CRunOptions& options)
    : m_dir(options.pngDir), m_painter(options), m_surface(options.imageWidth, options.imageHeight)
{
}

CPictureWriter::~CPictureWriter()
{
    // A write under way ends before its buffer goes; what it reports no longer matters here.
    if (m_writing.valid())
        m_writing.wait();
}

CRunResult CPictureWriter::Write(CSlide& slide, std::int64_t generation)
{
    // The previous picture must be out before it is painted over.
    CRunResult result = Finish();
    if (result.code != RUN_OK)
        return result;
    m_painter.Paint(slide, m_surface);
    std::string path = PictureName(m_dir, generation);
    try
    {
        m_writing = std::async(std::launch::async, WriteInBackground, &m_surface, std::move(path));
    }
    catch (const std::system_error&)
    {
        // No thread to be had: write it here and now.
        return WriteOut(&m_surface, PictureName(m_dir, generation));
    }
    return {};
}

CRunResult CPictureWriter::Finish()
{
    return m_writing.valid() ? m_writing.get() : CRunResult{};
}
