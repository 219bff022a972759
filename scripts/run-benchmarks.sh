#!/usr/bin/env bash
# Runs the tick benchmarks, then measures Korvane and a minimal Qt window side by side while both
# sit idle: CPU-seconds per minute and peak resident memory.
#
#   scripts/run-benchmarks.sh [BUILD_DIR]     (make bench calls it with the build folder)
#
# MEASURE_SECONDS (default 60) is the length of the idle window, SETTLE_SECONDS (default 5) the
# start-up time left out before it. SETTINGS_FILE, when set, is copied into the measured program
# folder as its settings.ini (for example one with the warning system on).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
measure_seconds=${MEASURE_SECONDS:-60}
settle_seconds=${SETTLE_SECONDS:-5}
goal_cpu_per_min=0.25
goal_peak_mib=40

tick_bench=$build/bench/korvane_tick_bench
minimal_window=$build/bench/korvane_minimal_window
program_folder=$build/korvane
for file in "$tick_bench" "$build/bench/korvane_snapshot_bench" "$build/bench/korvane_files_bench" "$minimal_window" "$program_folder/KorvaneFree"; do
  if [[ ! -x $file ]]; then
    echo "missing $file: build it first (cmake --build $build)" >&2
    exit 1
  fi
done

work=$(mktemp -d -t korvane-bench.XXXXXX)
xvfb_pid=""
korvane_pid=""
window_pid=""
sleep_pid=""

# Ends only what this script started, by process id, and removes its folder.
cleanup() {
  local pid
  for pid in "$sleep_pid" "$korvane_pid" "$window_pid" "$xvfb_pid"; do
    [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "$korvane_pid" "$window_pid" "$xvfb_pid"; do
    [[ -z $pid ]] && continue
    for _ in $(seq 20); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A sleep in the background lets a signal reach the traps at once rather than after the sleep.
pause() {
  sleep "$1" &
  sleep_pid=$!
  wait "$sleep_pid"
  sleep_pid=""
}

echo "== tick benchmarks"
"$tick_bench" --benchmark_min_time=0.2

echo
echo "== snapshot pass against the floor of its /proc reads (argument: extra sleeping processes)"
"$build/bench/korvane_snapshot_bench" --benchmark_min_time=2

echo
echo "== large files: a top-process file with a 20 MB line, a selection of 100,000 names"
"$build/bench/korvane_files_bench"

echo
echo "== idle measurement: ${measure_seconds} s after ${settle_seconds} s of start-up"

export XDG_RUNTIME_DIR=$work/xdg-runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

if [[ -z ${DISPLAY:-} ]]; then
  # A display is free when neither its lock file nor its socket exists; another Xvfb may take
  # the same number first, so a server that dies at once sends us on to the next number.
  for display in $(seq 90 150); do
    [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]] && continue
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [[ -S /tmp/.X11-unix/X$display ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [[ -S /tmp/.X11-unix/X$display ]]; then
      export DISPLAY=:$display
      break
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  if [[ -z $xvfb_pid ]]; then
    echo "could not start Xvfb on any display :90..:150" >&2
    exit 1
  fi
  echo "started Xvfb on $DISPLAY"
fi
export QT_QPA_PLATFORM=xcb

# The run creates tmp/ csv/ log/ ext/ beside the executable: a copy keeps the build folder clean.
cp -a "$program_folder" "$work/korvane"
if [[ -n ${SETTINGS_FILE:-} ]]; then
  cp "$SETTINGS_FILE" "$work/korvane/settings.ini"
  echo "settings from $SETTINGS_FILE"
fi

"$work/korvane/KorvaneFree" >"$work/korvane.log" 2>&1 &
korvane_pid=$!
# It outlives the measurement on its own so that its end is ours, as for Korvane.
"$minimal_window" $((settle_seconds + measure_seconds + 60)) >"$work/window.log" 2>&1 &
window_pid=$!

clock_ticks=$(getconf CLK_TCK)

require_running() {
  local name=$1 pid=$2 log=$3
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name ended early; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
}

# utime + stime of a process in clock ticks. The name field may hold spaces, so the fields are
# counted from the last ')'.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

peak_kib() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

pause "$settle_seconds"
require_running KorvaneFree "$korvane_pid" "$work/korvane.log"
require_running korvane_minimal_window "$window_pid" "$work/window.log"
korvane_start=$(cpu_ticks "$korvane_pid")
window_start=$(cpu_ticks "$window_pid")

pause "$measure_seconds"
require_running KorvaneFree "$korvane_pid" "$work/korvane.log"
require_running korvane_minimal_window "$window_pid" "$work/window.log"
korvane_end=$(cpu_ticks "$korvane_pid")
window_end=$(cpu_ticks "$window_pid")
korvane_peak=$(peak_kib "$korvane_pid")
window_peak=$(peak_kib "$window_pid")

# SIGTERM takes Korvane through its close sequence; it should end within a few seconds.
stop() {
  local name=$1 pid=$2 status=0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$name did not end within 10 s of SIGTERM; killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" || status=$?
  if ((status == 143)); then
    echo "$name ended by SIGTERM"
  else
    echo "$name ended with status $status"
  fi
}
stop KorvaneFree "$korvane_pid"
korvane_pid=""
stop korvane_minimal_window "$window_pid"
window_pid=""

row() {
  awk -v name="$1" -v ticks=$(($3 - $2)) -v hz="$clock_ticks" -v seconds="$measure_seconds" -v kib="$4" \
    'BEGIN { printf "%-24s %14.3f %16.1f\n", name, ticks / hz * 60 / seconds, kib / 1024 }'
}

echo
printf '%-24s %14s %16s\n' program "CPU-s/min" "peak MiB (HWM)"
row KorvaneFree "$korvane_start" "$korvane_end" "$korvane_peak"
row korvane_minimal_window "$window_start" "$window_end" "$window_peak"
echo "goal: Korvane <= $goal_cpu_per_min CPU-s/min and <= $goal_peak_mib MiB"
