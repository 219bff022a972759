#!/usr/bin/env bash
# Runs a command (ctest over the Windows build) with Wine in a prefix of its own, made for this run
# and removed after it, so that no test sees what another run left in the registry or the files.
set -euo pipefail

prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvane-wine.XXXXXX")
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No browser engine or .NET runtime is wanted: Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d"
# Without its debugger a program that crashes ends with a failing status; the debugger may end it
# with 0, which would count a crash as a pass.
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
# One server for the whole run: left to itself it ends after its last program, and a program that
# starts while it is ending can hang, as the test programs start and end side by side.
wineserver --persistent
wineboot --init >/dev/null 2>&1
"$@"
