#!/usr/bin/env bash
# Starts Korvane; with no display it starts a virtual X server of its own (1280x1024), tells the
# display number and a screenshot command that works from another shell, and stops the server
# when Korvane ends.
set -euo pipefail
program=${1:-build/korvane/KorvaneFree}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

# The first display number with neither a lock file nor a socket.
display=99
while [[ -e /tmp/.X${display}-lock || -e /tmp/.X11-unix/X${display} ]]; do
  display=$((display + 1))
done
workdir=$(mktemp -d "${TMPDIR:-/tmp}/korvane-display.XXXXXX")
authority="$workdir/Xauthority"
: >"$authority"
xauth -f "$authority" add ":$display" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" >/dev/null

Xvfb ":$display" -screen 0 1280x1024x24 -auth "$authority" -nolisten tcp >"$workdir/Xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X${display} ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$workdir/Xvfb.log" >&2; exit 1; }
  sleep 0.1
done

cat <<EOF
No display found: Korvane runs on a virtual X server of its own, display :$display (1280x1024).
Take a screenshot from another shell with:
  DISPLAY=:$display XAUTHORITY=$authority import -window root korvane.png
Quit with Ctrl+C here: Korvane closes as it does at a logout and saves its files.
EOF
status=0
DISPLAY=":$display" XAUTHORITY="$authority" "$program" || status=$?
exit "$status"
