// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The renderer may see the engine and the shared draw styles.
#include "DrawStyle.h"
#include "Renderer.h"
#include "Slide.h"
