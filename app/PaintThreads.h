// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Qt's raster painter splits large fills over the global thread pool and waits for them. A
// pool thread that cannot be started (short of memory) takes its share with it, and the
// window would wait for good. So the pool's threads are started once, while they can be
// had, and kept: from then on the pool never needs a new one, and shares queue for the
// threads it has. Returns the number of threads kept; 0 when none could be started, in which
// case the pool is left as it was.
int keepPaintThreads();
