// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TickWork.h"

#include "RasterSurface.h"
#include "Slide.h"
#include "TickCount.h"

#include <new>
#include <system_error>

// Steps the slide, records time and counters, then paints if there is a surface; exceptions end up
// in outOfMemory or failure.
void TickWork::run()
{
    try
    {
        const std::uint32_t start = GetTickCount();
        // Covers only spawning and stepping: a bad_alloc from rendering goes to failure instead.
        try
        {
            if (autoSpawn)
                spawn.BeforeStep(*slide);
            slide->Step();
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = true;
            return;
        }
        catch (const std::system_error&)
        {
            // A thread of the step could not be started: as short of memory.
            outOfMemory = true;
            return;
        }
        // Unsigned subtraction survives a counter wrap: 0xFFFFFFF0 to 0x10 gives 0x20.
        simulateTime = GetTickCount() - start;
        counts = {slide->GetCellCount(), slide->m_births, slide->m_stable, slide->m_deaths};
        if (surface)
            renderTime = renderer->RenderSlide(*slide, params, *surface);
    }
    catch (...)
    {
        // An exception escaping a std::thread's function would call std::terminate.
        failure = std::current_exception();
    }
}
