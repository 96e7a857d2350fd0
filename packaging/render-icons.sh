#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders the program's icon artwork into the PNG sizes the desktop and the window use.
# Run it after editing app/icons/com.norvex.Ostrel.svg and commit the results; the build
# itself needs only the committed PNGs. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../app/icons"
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" com.norvex.Ostrel.svg \
        --output "com.norvex.Ostrel-$size.png"
done
