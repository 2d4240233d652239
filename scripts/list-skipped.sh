#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# list-skipped.sh CONSOLE LOG
# Lists what did not run in a test run, and why: the tests CTest skipped (their lines in CTest's
# console output CONSOLE, with the "skipped: ..." line or the last line each printed) and the
# cases Qt Test skipped inside tests that passed (the SKIP lines in the test log LOG, CTest's
# Testing/Temporary/LastTest.log).
set -euo pipefail
console=$1
log=$2
awk '
    FNR == NR {
        if (match($0, /^[ \t]+[0-9]+ - .* \(Skipped\)$/)) {
            name = $0
            sub(/^[ \t]+[0-9]+ - /, "", name)
            sub(/ \(Skipped\)$/, "", name)
            skippedTest[name] = 1
        }
        next
    }
    /^[0-9]+\/[0-9]+ Test: / { test = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", test); inOutput = 0; next }
    /^Output:$/ { inOutput = 1; next }
    /^<end of output>$/ { inOutput = 0; next }
    inOutput && /^-+$/ { next }
    inOutput && /^SKIP   : / {
        line = $0
        sub(/^SKIP   : /, "", line)
        cases[++caseCount] = test ": " line
        next
    }
    inOutput && NF {
        if (!(test in why) || why[test] !~ /^skipped: /)
            why[test] = $0
        if ($0 ~ /^skipped: /)
            why[test] = $0
    }
    END {
        count = 0
        for (name in skippedTest)
            ++count
        if (count + caseCount == 0) {
            print "Nothing was skipped."
            exit
        }
        print "Skipped on this machine:"
        for (name in skippedTest)
            print "  " name ": " (name in why ? why[name] : "(no reason given)")
        for (i = 1; i <= caseCount; ++i)
            print "  " cases[i]
    }
' "$console" "$log"
