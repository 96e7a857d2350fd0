// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WorkerPool.h"

#include <new>
#include <system_error>

CWorkerPool::~CWorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

void CWorkerPool::Run(unsigned count, const std::function<void(unsigned)>& task)
{
    while (m_threads.size() + 1 < count)
    {
        try
        {
            m_threads.emplace_back([this, index = static_cast<unsigned>(m_threads.size())]
                                   { Serve(index); });
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: the calling thread takes their shares
        }
        catch (const std::bad_alloc&)
        {
            break;
        }
    }
    const unsigned pooled = std::min<unsigned>(count - 1, static_cast<unsigned>(m_threads.size()));
    if (pooled)
    {
        {
            std::lock_guard lock(m_mutex);
            m_task = &task;
            m_count = pooled + 1;
            m_pending = pooled;
            ++m_run;
        }
        m_wake.notify_all();
    }
    task(0);
    for (unsigned i = pooled + 1; i < count; ++i)
        task(i);
    if (pooled)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_task = nullptr;
    }
}

void CWorkerPool::Serve(unsigned index)
{
    std::uint64_t seen = 0;
    for (;;)
    {
        const std::function<void(unsigned)>* task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_run != seen; });
            if (m_stop)
                return;
            seen = m_run;
            if (index + 1 >= m_count)
                continue;
            task = m_task;
        }
        (*task)(index + 1);
        bool last;
        {
            std::lock_guard lock(m_mutex);
            last = --m_pending == 0;
        }
        if (last)
            m_done.notify_one();
    }
}
