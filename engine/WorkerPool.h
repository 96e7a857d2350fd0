// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads kept between steps: starting a thread costs tens of microseconds on a virtual
// machine, as much as stepping a small box, and waking a sleeping one up to about 50. So a
// thread that has served a run watches for the next one for a while before it sleeps, and the
// caller watches for the end of a run the same way: steps that follow each other closely, as
// a running simulation's do, hand work over in about a microsecond.
class CWorkerPool
{
public:
    CWorkerPool() = default;
    ~CWorkerPool();

    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Runs task(0) .. task(count - 1) and returns when all are done: task 0 on the calling
    // thread, the others on the pool's threads, started when first needed. A share whose thread
    // cannot be started runs on the calling thread, after task 0. Tasks must not throw.
    void Run(unsigned count, const std::function<void(unsigned)>& task);

private:
    void Serve(unsigned index);

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::jthread> m_threads; // thread i runs task i + 1
    const std::function<void(unsigned)>* m_task = nullptr;
    unsigned m_count = 0;                 // tasks of the current run
    std::atomic<unsigned> m_pending = 0;  // pool tasks of the current run not yet done
    std::atomic<std::uint64_t> m_run = 0; // runs started
    unsigned m_sleeping = 0;              // threads waiting on m_wake
    bool m_stop = false;
};
