#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages that building, running and testing Ostrel need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    qt6-base-dev libgl-dev qt6-charts-dev libxcb1-dev zlib1g-dev libx11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format
    fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev shared-mime-info groff-base qt6-qpa-plugins
    libhwy-dev qemu-user
    libisal-dev libdeflate-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
    lintian reuse
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing Debian packages: ${missing[*]}" >&2
    echo "install-deps: run this once, then try again:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
