#!/usr/bin/env bash
# Korvane's idle cost with the desktop notifications and the metrics endpoint both on, against
# both off, measured side by side in one run: CPU-seconds per minute and resident memory of each.
# The endpoint is not scraped during the window, so its figure is what an unscraped endpoint costs;
# SCRAPE=1 scrapes /metrics once a second instead, and /metrics/archive every 15 seconds.
#
#   bench/measure-export-idle.sh [BUILD_DIR]     MEASURE_SECONDS (60), SETTLE_SECONDS (10)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
measure_seconds=${MEASURE_SECONDS:-60}
settle_seconds=${SETTLE_SECONDS:-10}
work=$(mktemp -d -t korvane-export-bench.XXXXXX)
declare -a pids=()

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A fresh program folder with the terms accepted, so that nothing waits for an answer.
lay_out() {
  local folder=$work/$1
  mkdir -p "$folder"
  cp -r "$build/korvane/." "$folder/"
  rm -rf "$folder"/{settings.ini,settings.dat,export.ini,tmp,csv,log,ext}
  # settings.ini: 39 lines, the terms accepted (line 18), no questions (line 13).
  for line in $(seq 39); do
    case $line in
      13) echo 0 ;; 14) echo 8 ;; 18) echo 1 ;; *) echo ;;
    esac
  done | sed 's/$/\r/' >"$folder/settings.ini"
  echo "$folder"
}

cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))
}
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/xdg
mkdir -m 0700 "$XDG_RUNTIME_DIR"

off=$(lay_out off)
on=$(lay_out on)
(cd "$off" && exec ./KorvaneFree --no-notifications --no-metrics >"$work/off.txt" 2>&1) &
pids+=($!)
(cd "$on" && exec ./KorvaneFree --notifications --notify-new-programs --metrics-listen "127.0.0.1:$port" \
  >"$work/on.txt" 2>&1) &
pids+=($!)

sleep "$settle_seconds"
if [[ ${SCRAPE:-0} == 1 ]]; then
  (for ((second = 0; ; ++second)); do
    sleep 1
    curl -s -o /dev/null "http://127.0.0.1:$port/metrics"
    if ((second % 15 == 0)); then curl -s -o /dev/null "http://127.0.0.1:$port/metrics/archive"; fi
  done) &
  pids+=($!)
fi
start_off=$(cpu_ticks "${pids[0]}")
start_on=$(cpu_ticks "${pids[1]}")
sleep "$measure_seconds"
end_off=$(cpu_ticks "${pids[0]}")
end_on=$(cpu_ticks "${pids[1]}")
hz=$(getconf CLK_TCK)

report() {
  local name=$1 pid=$2 ticks=$3
  awk -v n="$name" -v t="$ticks" -v hz="$hz" -v s="$measure_seconds" -v rss="$(status_kb "$pid" VmRSS)" \
    -v hwm="$(status_kb "$pid" VmHWM)" \
    'BEGIN { printf "%-22s %8.3f CPU-s/min   VmRSS %6.1f MiB   VmHWM %6.1f MiB\n", n, t / hz * 60 / s, rss / 1024, hwm / 1024 }'
}
echo "idle for ${measure_seconds} s after ${settle_seconds} s (scraped every second: ${SCRAPE:-0})"
report "both off" "${pids[0]}" $((end_off - start_off))
report "both on" "${pids[1]}" $((end_on - start_on))
curl -s "http://127.0.0.1:$port/metrics" | grep -E '^korvane_exporter_last_scrape_duration_seconds|^korvane_processes ' || true
