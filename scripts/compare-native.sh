#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Times the dispatching build against the same code built with -march=native: builds both
# side by side (Release, no GUI, build-dispatch/ and build-native/ of this checkout) and runs
# their ostrel_bench benchmarks in pairs, pinned to the given cores: each group of benchmarks
# that shares a set-up (a soup and its thread counts, or one renderer frame) runs in one build
# and straight after in the other, the order swapped every round, so that the two runs of a
# pair see the same load. A shared machine's load drifts over minutes; within a pair it mostly
# does not, so the median of the pairs' ratios says more than the builds' own medians.
#
# Prints for each benchmark the median and the range of native ÷ dispatching over the pairs
# (each run's median of its repetitions), the two builds' medians and the memory counter where
# a benchmark has one, flagging a median more than 5 % below 1 (native the faster). Last, two
# threads against one on the same soup, from the same runs: the median and range of the ratio,
# flagging a median above 1. Not part of `make test`.
#
# Usage: scripts/compare-native.sh [rounds]          (default 3)
#   CORES=13,14   the cores to pin to (taskset -c)
#   REPS=3        repetitions of each benchmark in a run
#   FILTER=regex  the benchmarks to run (default: the engine's and a set of the renderer's)
#   JOBS=4        build jobs
set -euo pipefail

rounds=${1:-3}
if ! [[ $rounds =~ ^[0-9]+$ ]] || [ "$rounds" -lt 1 ] || [ "$rounds" -gt 100 ]; then
    echo "compare-native: rounds must be a whole number from 1 to 100, not '$rounds'" >&2
    exit 2
fi
reps=${REPS:-3}
if ! [[ $reps =~ ^[0-9]+$ ]] || [ "$reps" -lt 1 ] || [ "$reps" -gt 100 ]; then
    echo "compare-native: REPS must be a whole number from 1 to 100, not '$reps'" >&2
    exit 2
fi
cores=${CORES:-13,14}
jobs=${JOBS:-4}
# The renderer's benchmarks each paint with the plain renderer too, seconds a frame at a million
# cells, so the default takes the 10^6-cell frames of one client; FILTER=. runs every one.
filter=${FILTER:-'^(EngineStep|MaskStep|EngineWalk|scaling_|g_soup_.*_threads|peers_.*_engine_threads|Render/1000x1000/(grown|block)/1000000/)'}
for tool in taskset python3 cmake; do
    command -v "$tool" >/dev/null || { echo "compare-native: $tool is needed" >&2; exit 2; }
done

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=Release -DOSTREL_GUI=OFF "$@" >/dev/null
    cmake --build "$root/$dir" -j "$jobs" --target ostrel_bench >/dev/null
}
build build-dispatch -DCMAKE_CXX_FLAGS=
build build-native -DCMAKE_CXX_FLAGS=-march=native

python3 - "$root" "$out" "$rounds" "$reps" "$cores" "$filter" <<'EOF'
import json, re, statistics, subprocess, sys

root, folder, rounds, reps, cores, pattern = sys.argv[1:7]
rounds, reps = int(rounds), int(reps)
builds = ("dispatch", "native")

def bench(build):
    return f"{root}/build-{build}/bench/ostrel_bench"

listed = subprocess.run([bench("dispatch"), "--benchmark_list_tests",
                         f"--benchmark_filter={pattern}"], check=True, capture_output=True,
                        text=True).stdout.split()

def short(name):
    return re.split(r"/(?:iterations|min_time):", name)[0]

def group_of(name):
    # Benchmarks of one soup at several thread counts share its set-up, and are compared
    # with each other, so they run in the same process.
    return re.sub(r"_threads\d+$", "", short(name))

groups = {}
for name in listed:
    groups.setdefault(group_of(name), []).append(name)

def run(build, names, tag):
    path = f"{folder}/{build}-{tag}.json"
    exact = "|".join("^" + re.escape(n) + "$" for n in names)
    done = subprocess.run(["taskset", "-c", cores, bench(build), f"--benchmark_filter={exact}",
                           f"--benchmark_repetitions={reps}",
                           "--benchmark_report_aggregates_only=true",
                           f"--benchmark_out={path}", "--benchmark_out_format=json"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"compare-native: {build} failed on {names[0]}:\n{done.stderr}")
    data = json.load(open(path))
    # One repetition has no aggregates: its run is its own median.
    kind = "median" if reps > 1 else None
    return data["context"].get("instruction_set", "?"), {
        b["run_name"]: b for b in data["benchmarks"] if b.get("aggregate_name") == kind}

results = {b: [] for b in builds}   # per build: one dict of medians per (group, round)
sets = {}
for r in range(rounds):
    print(f"round {r + 1} of {rounds}", file=sys.stderr)
    for g, names in enumerate(groups.values()):
        order = builds if (r + g) % 2 == 0 else builds[::-1]
        for build in order:
            sets[build], medians = run(build, names, f"{r}-{g}")
            results[build].append(medians)

def span(values, form="{:.3g}"):
    low, high = form.format(min(values)), form.format(max(values))
    return low if low == high else low + "–" + high

print("instruction set: dispatching", sets["dispatch"], "native", sets["native"])
print(f"{'benchmark':<64} {'native/dispatch':>22} {'dispatch':>16} {'native':>16}  MB")
for name in listed:
    pairs = [(d[name], n[name]) for d, n in zip(results["dispatch"], results["native"])
             if name in d and name in n]
    if not pairs:
        continue
    ratios = [n["real_time"] / d["real_time"] for d, n in pairs]
    unit = pairs[0][0]["time_unit"]
    middle = statistics.median(ratios)
    mb = {span([p[i]["MB"] for p in pairs], "{:.1f}") for i in (0, 1) if "MB" in pairs[0][i]}
    flag = "  <-- native over 5 % faster" if middle < 0.95 else ""
    print(f"{short(name):<64} {middle:>7.3f} ({span(ratios, '{:.2f}')}) "
          f"{statistics.median(d['real_time'] for d, _ in pairs):>11.4g} {unit:<3} "
          f"{statistics.median(n['real_time'] for _, n in pairs):>11.4g} {unit:<3}  "
          f"{'/'.join(sorted(mb))}{flag}")

# Two threads against one, run after each other in the same process.
print("two threads ÷ one, per soup, over both builds and every round:")
twos = {}
for build in builds:
    for medians in results[build]:
        for key, one in medians.items():
            if "threads1" not in key:
                continue
            two = medians.get(key.replace("threads1", "threads2"))
            if two:
                twos.setdefault(short(key), []).append(
                    two["real_time"] / one["real_time"])
for key, ratios in twos.items():
    middle = statistics.median(ratios)
    flag = "  <-- two threads slower" if middle > 1 else ""
    print(f"  {key:<62} {middle:.3f} ({span(ratios, '{:.2f}')}){flag}")
EOF
