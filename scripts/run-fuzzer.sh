#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SEEDS SECONDS FINDINGS
# Runs one libFuzzer program for SECONDS (KORVANE_FUZZ_SECONDS overrides it) on a corpus folder of
# its own that starts from the seeds, which stay untouched. An input that breaks the reader is kept
# in FINDINGS and the run fails.
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=${KORVANE_FUZZ_SECONDS:-$3} findings=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$findings"
cd "$work"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$work/corpus" "$seeds" || status=$?
if [[ $status -ne 0 ]]; then
  echo "$(basename "$fuzzer") failed; the input is kept in $findings/"
fi
exit "$status"
