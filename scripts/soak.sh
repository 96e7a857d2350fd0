#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Soak: runs Ostrel for a while at Speed 10 with auto-spawn on (its default), presses Fill
# and Random now and then, samples the program's resident memory every 10 s, and prints the
# series and the growth. Not part of `make test`.
#
# Usage: scripts/soak.sh [minutes]       (default 5)
#   OSTREL=/path/to/ostrel  the program to run (default: build/app/ostrel of this checkout)
#
# Needs Xvfb and xdotool to press the buttons: apt-get install xvfb xdotool
# Without them it runs on Qt's offscreen platform and only samples the memory.
# The profile, home and runtime folders are private temporary ones: the real profile is
# never touched.
set -euo pipefail

minutes=${1:-5}
if ! [[ $minutes =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ] || [ "$minutes" -gt 10000 ]; then
    echo "soak: minutes must be a whole number from 1 to 10000, not '$minutes'" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${OSTREL:-$root/build/app/ostrel}
if [ ! -x "$exe" ]; then
    echo "soak: no program at $exe; build it first (make) or set OSTREL" >&2
    exit 1
fi

sample_every=10 # seconds
press_every=30  # seconds; Fill and Random take turns
# Positions in the File menu below Start, which the menu highlights when it opens.
fill_steps=4    # Start, Step, Stop, Erase, Fill
random_steps=5  # ... Fill, Random

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    set +e
    for pid in $program_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/config/NORVEX" "$work/run"
chmod 700 "$work/run"
printf '[Settings]\nSpeed=10\n' >"$work/config/NORVEX/Ostrel.conf"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
unset WAYLAND_DISPLAY

presses=no
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    display=
    for n in $(seq 90 199); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=:$n
            break
        fi
    done
    [ -n "$display" ] || { echo "soak: no free X display number" >&2; exit 1; }
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.1
    done
    export DISPLAY=$display QT_QPA_PLATFORM=xcb
    presses=yes
    echo "soak: Xvfb on $display"
else
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
    echo "soak: Xvfb or xdotool missing (apt-get install xvfb xdotool):" \
        "running offscreen, without pressing Fill and Random"
fi

"$exe" >"$work/ostrel.log" 2>&1 &
program_pid=$!

window=
if [ "$presses" = yes ]; then
    for _ in $(seq 100); do
        window=$(xdotool search --name '^The Game of Life in 3D - Ostrel$' 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "soak: the program's window did not appear; its output:" >&2
        cat "$work/ostrel.log" >&2
        exit 1
    fi
fi

press() { # $1: steps down the File menu
    xdotool windowfocus --sync "$window" key alt+f
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null
}

echo "soak: $minutes min at Speed 10, pid $program_pid; resident memory every ${sample_every} s"
printf '%8s %10s %8s\n' seconds rss_MB presses
end=$((SECONDS + minutes * 60))
start_s=$SECONDS
next_press=$((SECONDS + press_every))
next_sample=$SECONDS
pressed=0
first=
warm= # the first sample after a minute, once start-up allocations are done
last=
while [ "$SECONDS" -lt "$end" ]; do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid" && code=0 || code=$?
        program_pid=
        echo "soak: the program ended by itself (exit $code) after $((SECONDS - start_s)) s; its output:" >&2
        cat "$work/ostrel.log" >&2
        exit 1
    fi
    if [ "$presses" = yes ] && [ "$SECONDS" -ge "$next_press" ]; then
        if [ $((pressed % 2)) -eq 0 ]; then press "$fill_steps"; else press "$random_steps"; fi
        pressed=$((pressed + 1))
        next_press=$((next_press + press_every))
    fi
    if [ "$SECONDS" -ge "$next_sample" ]; then
        kb=$(rss_kb)
        [ -n "$kb" ] || continue
        [ -n "$first" ] || first=$kb
        [ -n "$warm" ] || [ $((SECONDS - start_s)) -lt 60 ] || warm=$kb
        last=$kb
        printf '%8d %10s %8d\n' $((SECONDS - start_s)) "$(mb "$kb")" "$pressed"
        next_sample=$((next_sample + sample_every))
    fi
    sleep 1
done

growth=$((last - first))
percent=$(awk -v g="$growth" -v f="$first" 'BEGIN { printf "%+.1f", 100 * g / f }')
echo "soak: resident memory at start $(mb "$first") MB, at end $(mb "$last") MB," \
    "growth $(mb "$growth") MB (${percent}%) over $minutes min, $pressed presses of Fill and Random"
if [ -n "$warm" ]; then
    echo "soak: after the first minute: $(mb "$warm") MB to $(mb "$last") MB," \
        "growth $(mb $((last - warm))) MB"
fi
