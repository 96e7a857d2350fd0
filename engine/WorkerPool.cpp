// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WorkerPool.h"

#include <chrono>
#include <new>
#include <system_error>

namespace
{
// How long a thread watches before it sleeps: long enough to span the gap between the steps
// of a running simulation and its frames, short enough to cost little when it stops.
constexpr auto kWatch = std::chrono::microseconds(500);

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until done() or kWatch has passed; returns done().
template <typename Done>
bool Watch(Done done)
{
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (unsigned i = 1;; ++i)
    {
        if (done())
            return true;
        Pause();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until)
            return done();
    }
}
} // namespace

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
        bool sleeping;
        {
            std::lock_guard lock(m_mutex);
            m_task = &task;
            m_count = pooled + 1;
            m_pending.store(pooled);
            m_run.fetch_add(1, std::memory_order_release);
            sleeping = m_sleeping > 0;
        }
        if (sleeping)
            m_wake.notify_all();
    }
    task(0);
    for (unsigned i = pooled + 1; i < count; ++i)
        task(i);
    if (pooled)
    {
        auto done = [this] { return m_pending.load(std::memory_order_acquire) == 0; };
        if (!Watch(done))
        {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, done);
        }
        m_task = nullptr;
    }
}

void CWorkerPool::Serve(unsigned index)
{
    std::uint64_t seen = 0;
    for (;;)
    {
        auto started = [&] { return m_run.load(std::memory_order_acquire) != seen; };
        const std::function<void(unsigned)>* task;
        {
            const bool early = Watch(started);
            std::unique_lock lock(m_mutex);
            if (!early)
            {
                ++m_sleeping;
                m_wake.wait(lock, [&] { return m_stop || started(); });
                --m_sleeping;
            }
            if (m_stop)
                return;
            seen = m_run.load();
            if (index + 1 >= m_count)
                continue;
            task = m_task;
        }
        (*task)(index + 1);
        if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            std::lock_guard lock(m_mutex);
            m_done.notify_one();
        }
    }
}
