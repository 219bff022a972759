#!/usr/bin/env bash
# Runs one Windows test program under Wine (as ctest's test command), its output going through a
# file rather than ctest's pipe. A program that starts a console child without a window makes Wine
# start a console host, which inherits the program's output and may outlive it: holding ctest's pipe
# open, it would keep ctest waiting for the end of the output until the test's time runs out, though
# the program itself has ended.
#
#   scripts/run-wine-test.sh EMULATOR PROGRAM.exe [ARGUMENTS...]
set -u

output=$(mktemp "${TMPDIR:-/tmp}/korvane-wine-test.XXXXXX")
trap 'rm -f "$output"' EXIT
"$@" >"$output" 2>&1
status=$?
cat "$output"
exit "$status"
