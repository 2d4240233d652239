#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# list-skipped-check.sh SOURCE_DIR
# Checks the list of skips that ends a test run, against a recorded CTest run: a test CTest
# skipped (exit code 77) with the reason it printed, a case Qt Test skipped inside a passing
# test, and a failing test that is no skip; and a run that skipped nothing.
set -euo pipefail
source_dir=$1
fixtures=$source_dir/tests/scripts/fixtures
list=$source_dir/scripts/list-skipped.sh
diff -u "$fixtures/skips-expected.txt" \
    <("$list" "$fixtures/skips-console.txt" "$fixtures/skips-LastTest.log")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -v 'Skipped\|^SKIP' "$fixtures/skips-console.txt" >"$work/console.txt"
grep -v '^SKIP' "$fixtures/skips-LastTest.log" >"$work/LastTest.log"
diff -u <(echo "Nothing was skipped.") <("$list" "$work/console.txt" "$work/LastTest.log")
