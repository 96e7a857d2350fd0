// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PaintThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace
{
// A fill's share needs little stack; a small one leaves the address space to the slide.
constexpr uint STACK_SIZE = 512 * 1024;
constexpr int MAX_THREADS = 4;
constexpr int START_WAIT_MS = 2000;
} // namespace

int keepPaintThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int wanted = std::clamp(QThread::idealThreadCount(), 1, MAX_THREADS);
    pool->setStackSize(STACK_SIZE);
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(wanted);
    // Each task waits until all have started, so every one of them has a thread of its own.
    // A task whose thread never started stays in the pool for good, never touching them: the
    // semaphores live as long as the pool.
    static QSemaphore started;
    static QSemaphore release;
    static QSemaphore finished;
    for (int i = 0; i < wanted; ++i)
        pool->start(
            []
            {
                started.release();
                release.acquire();
                finished.release();
            });
    int running = 0;
    while (running < wanted && started.tryAcquire(1, START_WAIT_MS))
        ++running;
    release.release(running);
    finished.acquire(running);
    if (running == 0)
        return 0;
    pool->setMaxThreadCount(running);
    return running;
}
