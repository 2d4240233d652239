#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Benchmarks the shell against a bare-engine baseline and Chromium and prints a table: start-up
# (cold and warm), pop-up, question-detail pop-ups opened in turn, memory with 1/10/50 tabs,
# memory given back after closing pop-ups and idle CPU, under Xvfb, with QT_QPA_PLATFORM=offscreen
# and (timings only) under Xvfb on two CPUs. The programs run in a private session bus with a
# keyring. Installs what it needs with apt-get (through sudo when not root), Chromium among it,
# builds the shell, the demo server and the baseline, and talks only to 127.0.0.1. Not part of
# the test suite.
#
#   bench/run.sh                        # everything, about 25 minutes
#   BENCH_ROUNDS=5 BENCH_MEMORY_ROUNDS=1 bench/run.sh  # a quick look while working
#   BENCH_ROUNDS=10 bench/run.sh        # fewer timing rounds (default 30)
#   BENCH_MEMORY_ROUNDS=1 bench/run.sh  # fewer memory/idle rounds (default 2)
#   BENCH_MODES=xvfb bench/run.sh       # only under X (or: offscreen, xvfb-2cpu)
#   BENCH_TWO_CPUS=12,13 bench/run.sh   # the two CPUs of xvfb-2cpu (default 0,1)
#   BENCH_BUILD_DIR=/tmp/other bench/run.sh  # the shell and demo server of another build tree
#   BENCH_SHELL_RENDERER=gl bench/run.sh  # the shell with [display] renderer=gl (or software)
#   BENCH_FIGURES="memory regained" BENCH_PROGRAMS=shell bench/run.sh  # only some figures and
#                                       # programs (startup firstframe popup detail tabswitch
#                                       # memory regained;
#                                       # shell baseline chromium)
#   BENCH_SMAPS_DIR=/tmp/smaps bench/run.sh  # keeps each process's smaps at every memory reading
#   BENCH_FIGURES=print bench/run.sh    # only the print figures (the exam paper to PDF and CUPS)
# Also BENCH_IDLE_SECONDS (10) and BENCH_SCREEN (1920x1080).
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and running need, then what only the benchmark needs: a window manager to
# maximise windows under Xvfb, xdotool to click, xwd and xprop to look, Chromium to compare with
# (taskset, dbus-daemon and gnome-keyring come with the build's dependencies).
scripts/install-deps.sh openbox xdotool x11-apps x11-utils python3 chromium poppler-utils

build=${BENCH_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target tiku-shell tiku-shell-password tiku-demo-server tiku-bench-print \
    tiku-bench-preview >&2
export BENCH_PRINT_TOOL="$build/bench/tiku-bench-print"
export BENCH_PREVIEW_TOOL="$build/bench/tiku-bench-preview"

# The baseline builds with the project once the top level adds bench/, and on its own until then.
if grep -q 'add_subdirectory(bench)' CMakeLists.txt && [ "$build" = build ]; then
    cmake -S . -B build >/dev/null
    cmake --build build --target tiku-bench-baseline >&2
    baseline=build/bench/baseline/tiku-bench-baseline
else
    [ -f build-bench/build.ninja ] ||
        cmake -S bench -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-bench --target tiku-bench-baseline >&2
    baseline=build-bench/baseline/tiku-bench-baseline
fi

exec python3 bench/driver/bench.py "$build/app/tiku-shell" "$baseline" \
    "$build/demo/tiku-demo-server" "$build/app/tiku-shell-password"
