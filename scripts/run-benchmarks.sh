#!/usr/bin/env bash
# Runs the tick benchmarks, then measures Korvane side by side with a minimal Qt window and the
# terminal process viewers (htop, btop and top, each when installed) while all of them sit idle:
# CPU-seconds per minute, peak resident memory and anonymous memory, and Korvane's ratios to the
# others of the same run. The machine's load moves every figure, so the ratios are what compares.
# The CPU of each program's main thread is shown beside its total: Korvane's draws the windows and
# runs the cycle, and its other threads fingerprint executables and listen for started programs,
# whose work follows how many programs the machine starts.
#
#   scripts/run-benchmarks.sh [BUILD_DIR]     (make bench calls it with the build folder)
#
# Every run is measured twice. "first minute" starts SETTLE_SECONDS (default 5) after the start on a
# fresh program folder: it holds Korvane's first-start work, chiefly the fingerprints of every
# executable running. "steady" starts once that work is done, as seen from outside: tmp/
# Fingerprints.dat is written and Korvane's "fingerprints" thread has used no CPU for QUIET_SECONDS
# (default 65: a file that changed within the minute before Korvane saw it is read only once it
# stood still a minute, so a shorter quiet time could end while such files wait), waited for at
# most SETTLE_LIMIT_SECONDS (default 300; a run that never settles says so). MEASURE_SECONDS (default 60) is the length of each measured window. EXTRA_PROCESSES
# (default "0 3000") lists the counts of extra sleeping processes to measure with, one side-by-side
# run each; RUNS (default 1) repeats every run, to show the noise. IDLE_ONLY=1 leaves out the in-process benchmarks. SETTINGS_FILE, when
# set, is copied into the measured program folder as its settings.ini (for example one with the
# warning system on); without it Korvane starts on a fresh folder with its default settings.
# COMPARE_FOLDER, when set, is another Korvane program folder (an older build, say) measured in
# the same runs as "compare".
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
measure_seconds=${MEASURE_SECONDS:-60}
settle_seconds=${SETTLE_SECONDS:-5}
quiet_seconds=${QUIET_SECONDS:-65}
settle_limit_seconds=${SETTLE_LIMIT_SECONDS:-300}
extra_counts=${EXTRA_PROCESSES:-0 3000}
runs=${RUNS:-1}
scripts=$(cd "$(dirname "$0")" && pwd)

# The goals, as ratios to the others of the same run and as sizes.
goal_cpu_vs_window=1.5
goal_cpu_vs_htop_with_extra=$(awk 'BEGIN { print 1 / 12 }')
goal_peak_mib=40
goal_anon_above_window_mib=8

minimal_window=$build/bench/korvane_minimal_window
sleepers=$build/bench/korvane_sleeping_processes
program_folder=$build/korvane
# What a run of Korvane writes beside its executable: a fresh program folder holds none of it.
user_files=(settings.ini settings.dat selected.ini antivir.ini tmp csv log ext)

required=("$minimal_window" "$sleepers" "$program_folder/KorvaneFree")
if [[ ${IDLE_ONLY:-0} != 1 ]]; then
  required+=("$build/bench/korvane_tick_bench" "$build/bench/korvane_graph_bench" "$build/bench/korvane_snapshot_bench"
    "$build/bench/korvane_files_bench")
fi
for file in "${required[@]}"; do
  if [[ ! -x $file ]]; then
    echo "missing $file: build it first (cmake --build $build)" >&2
    exit 1
  fi
done

work=$(mktemp -d -t korvane-bench.XXXXXX)
xvfb_pid=""
sleep_pid=""
# Name and process ID of every program of the current run, and of the sleeping processes' owner.
declare -A started=()
sleepers_pid=""

# Ends one program this script started, by its process ID: SIGTERM, then SIGKILL after 10 s.
end_process() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

end_run() {
  local name
  for name in "${!started[@]}"; do end_process "${started[$name]}"; done
  started=()
  if [[ -n $sleepers_pid ]]; then
    end_process "$sleepers_pid"
    sleepers_pid=""
  fi
}

# Ends only what this script started, by process id, and removes its folder.
cleanup() {
  [[ -n $sleep_pid ]] && kill -TERM "$sleep_pid" 2>/dev/null || true
  end_run
  [[ -n $xvfb_pid ]] && end_process "$xvfb_pid"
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

if [[ ${IDLE_ONLY:-0} != 1 ]]; then
  echo "== tick benchmarks"
  "$build/bench/korvane_tick_bench" --benchmark_min_time=0.2

  echo
  echo "== the graph's repaint of a tick (argument: 1 while the load wavers) against the whole graph"
  "$build/bench/korvane_graph_bench" --benchmark_min_time=0.2

  echo
  echo "== snapshot pass against the floor of its /proc reads (argument: extra sleeping processes)"
  "$build/bench/korvane_snapshot_bench" --benchmark_min_time=2

  echo
  echo "== large files: a top-process file with a 20 MB line, a selection of 100,000 names"
  "$build/bench/korvane_files_bench"
  echo
fi

export XDG_RUNTIME_DIR=$work/xdg-runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The peers keep their settings here, never in the user's own folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME/btop"
# btop has no option for its interval: its configuration file sets the peers' common 1.5 s.
echo "update_ms = 1500" >"$XDG_CONFIG_HOME/btop/btop.conf"

# Korvane and the window share one virtual X server of the script's own, so neither draws on a
# real screen and both pay the same for a repaint.
# A display is free when neither its lock file nor its socket exists; another Xvfb may take the
# same number first, so a server that dies at once sends us on to the next number.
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
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

clock_ticks=$(getconf CLK_TCK)

# utime + stime of a process in clock ticks. The name field may hold spaces, so the fields are
# counted from the last ')'.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# A field of /proc/PID/status in KiB, 0 when the process has none.
status_kib() {
  awk -v field="$2:" '$1 == field { kib = $2 } END { print kib + 0 }' "/proc/$1/status"
}

require_running() {
  local name=$1
  if ! kill -0 "${started[$name]}" 2>/dev/null; then
    echo "$name ended early; its output:" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
}

# A copy of the program folder without anything a run wrote, so every run starts as a first one.
# Its programs are stripped as the Debian package strips them: a build's debug information is
# never loaded, but Korvane reads every running executable whole for its fingerprint, and would
# read its own debug build's tens of megabytes in its first minute.
fresh_program_folder() {
  local target=$1 entry skip name
  mkdir -p "$target"
  for entry in "$program_folder"/*; do
    name=$(basename "$entry")
    skip=0
    for user_file in "${user_files[@]}"; do [[ $name == "$user_file" ]] && skip=1; done
    ((skip)) && continue
    cp -a "$entry" "$target/"
    if [[ -f $entry && $(head -c 4 "$entry" | od -An -c | tr -d ' ') == '177ELF' ]]; then
      strip "$target/$name"
    fi
  done
  if [[ -n ${SETTINGS_FILE:-} ]]; then cp "$SETTINGS_FILE" "$target/settings.ini"; fi
}

start_programs() {
  local folder=$1
  fresh_program_folder "$folder"
  "$folder/KorvaneFree" >"$work/KorvaneFree.log" 2>&1 &
  started[KorvaneFree]=$!
  if [[ -n ${COMPARE_FOLDER:-} ]]; then
    (program_folder=$COMPARE_FOLDER && fresh_program_folder "$folder-compare")
    "$folder-compare/KorvaneFree" >"$work/compare.log" 2>&1 &
    started[compare]=$!
  fi
  # It outlives the measurement on its own so that its end is ours, as for Korvane.
  "$minimal_window" $((settle_seconds + 2 * measure_seconds + settle_limit_seconds + 120)) >"$work/window.log" 2>&1 &
  started[window]=$!
  if command -v htop >/dev/null; then
    "$scripts/run-in-terminal.py" "$work/htop.pid" htop -d 15 >"$work/htop.log" 2>&1 &
    started[htop-host]=$!
  fi
  if command -v btop >/dev/null; then
    LANG=C.UTF-8 LC_ALL=C.UTF-8 "$scripts/run-in-terminal.py" "$work/btop.pid" btop >"$work/btop.log" 2>&1 &
    started[btop-host]=$!
  fi
  if command -v top >/dev/null; then
    top -b -d 1.5 >/dev/null 2>"$work/top.log" &
    started[top]=$!
  fi
  # The viewers run behind a terminal host, which tells their own process IDs.
  local viewer
  for viewer in htop btop; do
    [[ -n ${started[$viewer-host]:-} ]] || continue
    for _ in $(seq 50); do
      [[ -s $work/$viewer.pid ]] && break
      sleep 0.1
    done
    started[$viewer]=$(<"$work/$viewer.pid")
    rm -f "$work/$viewer.pid"
  done
}

# The programs of the table in its order, each when this run started it.
measured_names() {
  local name
  for name in KorvaneFree compare window htop btop top; do
    [[ -n ${started[$name]:-} ]] && echo "$name"
  done
}

# Measures every program of the run for MEASURE_SECONDS; adds their rows, named by the phase, to
# $work/results.
measure_window() {
  local extra=$1 run=$2 phase=$3 name
  declare -A start_ticks=() start_main_ticks=()
  for name in $(measured_names); do
    require_running "$name"
    start_ticks[$name]=$(cpu_ticks "${started[$name]}")
    start_main_ticks[$name]=$(cpu_ticks "${started[$name]}/task/${started[$name]}")
  done
  pause "$measure_seconds"
  for name in $(measured_names); do
    require_running "$name"
    local pid=${started[$name]}
    local main_ticks=$(($(cpu_ticks "$pid/task/$pid") - ${start_main_ticks[$name]}))
    echo "$extra $run $phase $name $(($(cpu_ticks "$pid") - ${start_ticks[$name]})) $(status_kib "$pid" VmHWM) $(status_kib "$pid" RssAnon) $main_ticks" >>"$work/results"
  done
}

# The CPU ticks of Korvane's thread that fingerprints executables; empty when it has none.
fingerprint_ticks() {
  local pid=$1 task
  for task in /proc/"$pid"/task/*; do
    if [[ $(<"$task/comm") == fingerprints ]]; then
      cpu_ticks "$pid/task/${task##*/}"
      return
    fi
  done 2>/dev/null
}

# Waits until Korvane's first-start work is done: its fingerprints written, and its fingerprint
# thread without CPU for QUIET_SECONDS. Tells how long it took, or that it never settled.
settle_korvane() {
  local folder=$1 pid=${started[KorvaneFree]} waited=0 quiet=0 before now
  before=$(fingerprint_ticks "$pid")
  while ((waited < settle_limit_seconds)); do
    pause 1
    waited=$((waited + 1))
    require_running KorvaneFree
    now=$(fingerprint_ticks "$pid")
    if [[ -f $folder/tmp/Fingerprints.dat && -n $now && $now == "$before" ]]; then
      quiet=$((quiet + 1))
    else
      quiet=0
    fi
    before=$now
    if ((quiet >= quiet_seconds)); then
      echo "   settled $waited s after the first minute"
      return
    fi
  done
  echo "   not settled after $settle_limit_seconds s: the fingerprint thread was still busy"
}

# One side-by-side run with extra sleeping processes; adds its rows to $work/results.
measure_run() {
  local extra=$1 run=$2 name
  if ((extra > 0)); then
    "$sleepers" "$extra" >"$work/sleepers.out" 2>"$work/sleepers.log" &
    sleepers_pid=$!
    for _ in $(seq 600); do
      grep -q '^ready' "$work/sleepers.out" 2>/dev/null && break
      kill -0 "$sleepers_pid" 2>/dev/null || break
      sleep 0.1
    done
    if ! grep -q "^ready $extra\$" "$work/sleepers.out"; then
      echo "could not start $extra sleeping processes:" >&2
      cat "$work/sleepers.out" "$work/sleepers.log" >&2
      exit 1
    fi
  fi
  local folder=$work/run-$extra-$run/korvane
  start_programs "$folder"
  local processes
  processes=$(ls /proc | grep -c '^[0-9]*$')
  echo "-- run $run with $extra extra processes ($processes on the machine): ${settle_seconds} s start-up, ${measure_seconds} s measured twice"

  pause "$settle_seconds"
  measure_window "$extra" "$run" first
  settle_korvane "$folder"
  measure_window "$extra" "$run" steady
  end_run
}

: >"$work/results"
echo "== idle side by side: Korvane, a minimal Qt window repainting a number every 500 ms, the peers at 1.5 s"
for extra in $extra_counts; do
  for run in $(seq "$runs"); do
    measure_run "$extra" "$run"
  done
done

echo
awk -v hz="$clock_ticks" -v seconds="$measure_seconds" \
  -v goal_window="$goal_cpu_vs_window" -v goal_htop="$goal_cpu_vs_htop_with_extra" \
  -v goal_peak="$goal_peak_mib" -v goal_anon="$goal_anon_above_window_mib" '
  function mib(kib) { return kib / 1024 }
  {
    key = $1 " " $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++runs] = key }
    cpu[key, $4] = $5 / hz * 60 / seconds; peak[key, $4] = $6; anon[key, $4] = $7; has[key, $4] = 1
    main[key, $4] = $8 / hz * 60 / seconds
  }
  END {
    for (i = 1; i <= runs; ++i) {
      key = order[i]; split(key, part, " ")
      printf "extra processes %s, run %s, %s\n", part[1], part[2], part[3] == "first" ? "first minute" : "steady"
      printf "  %-14s %10s %10s %10s %12s\n", "program", "CPU-s/min", "peak MiB", "anon MiB", "main thread"
      split("KorvaneFree compare window htop btop top", names, " ")
      for (n = 1; n <= 6; ++n)
        if (has[key, names[n]])
          printf "  %-14s %10.3f %10.1f %10.1f %12.3f\n", names[n], cpu[key, names[n]], mib(peak[key, names[n]]), mib(anon[key, names[n]]), main[key, names[n]]
      k = cpu[key, "KorvaneFree"]
      if (cpu[key, "window"] > 0) {
        printf "  Korvane / window CPU %.2f (goal <= %.2f)", k / cpu[key, "window"], goal_window
        if (has[key, "compare"]) printf ", compare / window %.2f", cpu[key, "compare"] / cpu[key, "window"]
        printf "; Korvane main thread / window %.2f\n", main[key, "KorvaneFree"] / cpu[key, "window"]
      }
      printf "  Korvane anonymous above the window %.1f MiB (goal <= %d), peak %.1f MiB (goal <= %d)\n", \
        mib(anon[key, "KorvaneFree"] - anon[key, "window"]), goal_anon, mib(peak[key, "KorvaneFree"]), goal_peak
      split("htop btop top", peers, " ")
      line = ""
      for (n = 1; n <= 3; ++n)
        if (has[key, peers[n]] && cpu[key, peers[n]] > 0)
          line = line sprintf(" %s %.3f", peers[n], k / cpu[key, peers[n]])
      if (line != "") {
        printf "  Korvane / peer CPU:%s", line
        if (part[1] > 0 && has[key, "htop"]) printf " (goal against htop with extra processes <= %.3f)", goal_htop
        printf "\n"
      }
    }
  }' "$work/results"
