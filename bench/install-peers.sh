#!/usr/bin/env bash
# Installs the players and tools the bench measures our program beside, from Debian 12's
# packages. Separate from scripts/install-deps.sh: the program never needs any of these.
# Idempotent; works as root or through sudo. VLC is optional: the bench skips it if missing.
set -euo pipefail

WANTED=(
  gstreamer1.0-plugins-base-apps # gst-play-1.0
  gstreamer1.0-tools gstreamer1.0-x
  mpv
  ffmpeg # a real encoder for the bench's video files
  fluidsynth
  hyperfine time
  xvfb xauth xdotool x11-utils
  openbox dbus-daemon libxcb1-dev # start-up to the window mapped: a window manager, a session bus, map_watch
  libbenchmark-dev python3
)
OPTIONAL=(vlc-bin vlc-plugin-base vlc-plugin-video-output vlc-plugin-qt)

missing() {
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
}

SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
APT=(apt-get -o DPkg::Lock::Timeout=600) # others may be installing at the same time

need=($(missing "${WANTED[@]}"))
want=($(missing "${OPTIONAL[@]}"))
if [ ${#need[@]} -eq 0 ] && [ ${#want[@]} -eq 0 ]; then
  echo "install-peers: all present"
  exit 0
fi
"${SUDO[@]}" "${APT[@]}" update -qq
[ ${#need[@]} -eq 0 ] || "${SUDO[@]}" "${APT[@]}" install -y -qq --no-install-recommends "${need[@]}"
[ ${#want[@]} -eq 0 ] || "${SUDO[@]}" "${APT[@]}" install -y -qq --no-install-recommends "${want[@]}" ||
  echo "install-peers: VLC not installed; its rows are skipped" >&2
