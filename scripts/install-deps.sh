#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Discavo need.
# Idempotent: only missing packages are installed. Works as root or through sudo.
set -euo pipefail

BUILD_PACKAGES=(
  cmake ninja-build pkg-config
  mold  # links the test programs several times faster than the default linker
  qt6-base-dev qt6-base-dev-tools
  libxcb1-dev  # a window asks the X window manager for its frame before it is shown
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libsndfile1-dev libfluidsynth-dev libcdio-dev
  libtag1-dev libuchardet-dev  # tags of media files, the encoding of their undeclared text
  libmpg123-dev  # MPEG audio decoded with exact lengths and sample-accurate seeks
  libcue-dev  # cue sheets
  libass-dev  # styled subtitle scripts: its header only, the library is loaded at first use
  imagemagick
)
RUN_PACKAGES=(
  qt6-qpa-plugins
  gstreamer1.0-plugins-base gstreamer1.0-alsa gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio
  gstreamer1.0-x  # its pango plugin: textoverlay draws subtitles into the frames
  timgm6mb-soundfont
  libtag1v5 libuchardet0 libmpg123-0 libcue2
  libass9  # a film's SubStation Alpha script drawn as styled
  fonts-arphic-gbsn00lp fonts-arphic-gkai00mp
  qt6-translations-l10n  # Qt's own dialog and button texts in the user's language
  xvfb xauth
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libfontconfig-dev  # the test programs leave fontconfig unread at their exit when no test drew text
  xdotool x11-utils
  libxcb1-dev  # the end-to-end tests' caption watcher, a small X client
  qt6-gtk-platformtheme dbus  # the open dialog tried under a GNOME-like session
  gstreamer1.0-tools desktop-file-utils appstream dpkg-dev file
  ffmpeg  # films with flagged tracks and subtitle tracks, which GStreamer's muxers cannot write
  dbus-daemon dbus-bin libglib2.0-bin  # a private session bus; dbus-send and gdbus drive the media controls
  clang libclang-rt-14-dev  # the sanitizer build and the libFuzzer targets
  clang-format clang-tidy  # scripts/lint.sh
)
# The end-to-end tests on real desktop stacks: a window manager, a Chinese locale (generated
# below) whose texts are read back through the accessibility bus, a sound server
# recorded from its null sink (with sox and fluidsynth to decode the reference, numpy to
# compare), and a headless Wayland compositor with XWayland.
DESKTOP_TEST_PACKAGES=(
  openbox locales
  at-spi2-core python3-pyatspi
  pulseaudio pulseaudio-utils sox fluidsynth python3-numpy
  weston qt6-wayland xwayland
)

case "${1:-all}" in
  run) WANTED=("${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}") ;;
  all) WANTED=("${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${WANTED[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

# The locales the tests run the player in, generated once (localedef from "locales").
LOCALES=()
if [ "${1:-all}" = all ]; then
  LOCALES=(zh_CN.UTF-8 en_US.UTF-8)  # tags must read the same in a Chinese and an English session
fi
missing_locales=()
for name in "${LOCALES[@]}"; do
  # locale -a spells them in lower case without the dash: zh_CN.utf8.
  if ! locale -a 2>/dev/null | grep -qix "${name%%.*}.utf8"; then
    missing_locales+=("$name")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  echo "install-deps: all ${#WANTED[@]} packages present"
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]} ${missing_locales[*]}" >&2; exit 1; }
  SUDO=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another package manager (unattended upgrades, a second install) rather than fail.
  APT=(apt-get -o DPkg::Lock::Timeout=600)
  "${SUDO[@]}" "${APT[@]}" update -qq
  "${SUDO[@]}" "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

for name in "${missing_locales[@]}"; do
  echo "install-deps: generating the locale $name"
  "${SUDO[@]}" localedef -i "${name%%.*}" -f "${name#*.}" "$name"
done
