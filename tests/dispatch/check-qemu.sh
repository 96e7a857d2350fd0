#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs ostrel-run on this processor and on an emulated one without AVX (qemu-x86_64 -cpu
# Nehalem) and checks that both write the same counters (less the step times), the same last
# generation and the same pictures, byte for byte: one build must run on every x86-64, and
# each instruction set it picks must compute the same.
# Usage: check-qemu.sh OSTREL_RUN. Exits 77 (skipped) when qemu-x86_64 is not installed.
set -euo pipefail
run=$1
qemu=$(command -v qemu-x86_64) || { echo "check-qemu: qemu-x86_64 not found, skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-qemu: $*" >&2; exit 1; }

# A random soup of 30 % of a 24^3 cube in a 48^3 box under a Moore rule, so that the dense
# step runs as well as the sparse one. Both runs read the same file.
awk 'BEGIN {
    srand(5)
    print "3D version=1 size=48 box=48,48,48"
    print "x=24 y=24 z=24 rule=3D4..5/5"
    for (z = 0; z < 24; ++z)
        for (y = 0; y < 24; ++y) {
            row = ""
            for (x = 0; x < 24; ++x)
                row = row (rand() < 0.3 ? "o" : "b")
            print row (y < 23 ? "$" : z < 23 ? "/" : "!")
        }
}' >"$work/soup.rle3"

runs=(
    "3d|--size 40 --seed 3 --generations 20 --spawn"
    "2d|--preset 2d --size 64 --seed 5 --generations 20 --spawn"
    "soup|$work/soup.rle3 --generations 12"
)
for entry in "${runs[@]}"; do
    name=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    for where in native emulated; do
        out=$work/$name-$where
        mkdir -p "$out"
        prefix=()
        [[ $where == emulated ]] && prefix=("$qemu" -cpu Nehalem)
        "${prefix[@]}" "$run" "${args[@]}" --threads 2 --csv - --save "$out/last.rle3" \
            --png "$out/pictures" --every 5 --image 320x240 --quiet >"$out/rows.csv" ||
            fail "$name: the $where run failed with status $?"
        # The step times differ from run to run: everything but that column.
        awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "step_ms") skip = i }
                 { line = ""; for (i = 1; i <= NF; ++i) if (i != skip) line = line (i > 1 && line != "" ? "," : "") $i
                   print line }' "$out/rows.csv" >"$out/counters.csv"
        rm "$out/rows.csv"
    done
    native=$work/$name-native emulated=$work/$name-emulated
    rows=$(wc -l <"$native/counters.csv")
    pictures=$(find "$native/pictures" -name '*.png' | wc -l)
    ((rows > 10 && pictures > 2)) || fail "$name: the native run wrote $rows rows and $pictures pictures"
    diff -r "$native" "$emulated" >/dev/null || {
        diff -r "$native" "$emulated" | head -20 >&2
        fail "$name: the emulated run's outputs differ from the native run's"
    }
    echo "check-qemu: $name: $rows rows, $pictures pictures and the last generation equal"
done
