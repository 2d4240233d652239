#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a fresh Debian 12 or 13 machine, builds everything and runs the whole test suite
# headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

export QT_QPA_PLATFORM=offscreen
# The engine's sandbox cannot run as root; it stays on for everyone else.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
# A case skipped inside a passing test shows as passed: the run ends with what was skipped, and why.
console=$(mktemp)
trap 'rm -f "$console"' EXIT
status=0
ctest --test-dir build --output-on-failure -j "$jobs" "$@" | tee "$console" || status=$?
echo
scripts/list-skipped.sh "$console" build/Testing/Temporary/LastTest.log
exit "$status"
