#!/usr/bin/env bash
# Installs what is missing, builds Discavo and starts it.
# With no display at all, the player is started inside a virtual X server (xvfb-run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" -DDISCAVO_BUILD_TESTS=OFF
player="${DISCAVO_BUILD_DIR:-$root/build}/app/discavo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; starting Discavo under xvfb-run (a virtual X server, nothing is shown)" >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$player"
fi
exec "$player"
