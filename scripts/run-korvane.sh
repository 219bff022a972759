#!/usr/bin/env bash
# Starts Korvane; with no display it starts it under a virtual X server and says so.
set -euo pipefail
program=${1:-build/korvane/KorvaneFree}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting Korvane under Xvfb (a virtual X server)."
  echo "Look at it with: xwd -root -display \$DISPLAY | convert xwd:- shot.png"
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program"
fi
exec "$program"
