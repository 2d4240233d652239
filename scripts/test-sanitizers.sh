#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the test suite there, headless: a use after free, a call on a half-destroyed object or any
# other undefined behaviour fails the test it happens in. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-asan -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
# Tests without the engine: every check, leaks included, but for the few inside system
# libraries listed in lsan-suppressions.txt.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
ASAN_OPTIONS=halt_on_error=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e "$@"
# Qt WebEngine's Chromium is not built for the sanitizer: it frees some objects through a base
# of another size and leaves memory to the end of the process on purpose, so those two checks are
# off for the tests on the engine; everything else stops the test at the first fault.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:new_delete_type_mismatch=0 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L e2e "$@"
