#!/usr/bin/env bash
# Takes the README's picture of a desktop notification: Korvane started with --notifications and a
# memory load threshold below the machine's load, on a virtual X server and a private session bus
# of the script's own, with dunst as the desktop's notification service (scripts/install-deps.sh
# --docs installs it). The notice shows for dunst's ten seconds, so the picture is taken six seconds
# after the start; it keeps the panel and the notice, the top of the screen.
#
#   scripts/notification-picture.sh [BUILD_DIR] [PICTURE]     (default build, docs/notification.png)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
picture=$(realpath -m "${2:-docs/notification.png}")
work=$(mktemp -d -t korvane-picture.XXXXXX)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/korvane"
cp -r "$build/korvane/." "$work/korvane/"
rm -rf "$work/korvane"/{settings.ini,settings.dat,export.ini,tmp,csv,log,ext}
# settings.ini: the terms accepted (line 18), no questions (13), the memory load warning (25) at 1% (26).
for line in $(seq 39); do
  case $line in
    13) echo 0 ;; 18) echo 1 ;; 25) echo 1 ;; 26) echo 1 ;; *) echo ;;
  esac
done | sed 's/$/\r/' >"$work/korvane/settings.ini"

for display in $(seq 160 200); do
  [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]] && continue
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [[ -S /tmp/.X11-unix/X$display ]] && break
    sleep 0.1
  done
  [[ -S /tmp/.X11-unix/X$display ]] && break
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[[ -n $xvfb_pid ]] || { echo "no free display for Xvfb" >&2; exit 1; }
export DISPLAY=:$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/xdg
mkdir -m 0700 "$XDG_RUNTIME_DIR"

dbus-run-session -- bash -c '
  dunst >"$0/dunst.log" 2>&1 &
  dunst_pid=$!
  sleep 1
  (cd "$0/korvane" && exec ./KorvaneFree --notifications >"$0/korvane.txt" 2>&1) &
  korvane_pid=$!
  sleep "${PICTURE_DELAY:-6}"
  import -window root "$0/screen.png"
  kill -TERM "$korvane_pid" "$dunst_pid"
  wait "$korvane_pid" "$dunst_pid" 2>/dev/null || true
' "$work"
mkdir -p "$(dirname "$picture")"
convert "$work/screen.png" -crop 1280x430+0+0 +repage "$picture"
echo "$picture"
