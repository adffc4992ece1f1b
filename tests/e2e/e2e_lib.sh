# Shared steps of the end-to-end tests: a private X server with no window manager, the
# installed player in it, and reading and driving its windows from outside (xdotool, xprop,
# xwininfo, ImageMagick). Sourced by each test, which then calls e2e_begin with its arguments:
# the install prefix and a scratch folder in the build tree (logs and screenshots stay there).
#
# Each test runs in a mount and network namespace of its own (e2e_isolate, on sourcing): a
# fresh /tmp and its own abstract sockets, so its X server, XWayland, session bus and sound
# server share no display number, lock file or socket with any other test, of this build or of
# another on the same machine, whatever runs alongside.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until <seconds> <what> <command...>: polls the command until it succeeds.
wait_until() {
  local seconds="$1" what="$2"
  shift 2
  local deadline=$(($(date +%s) + seconds))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "waited ${seconds}s for $what"
    sleep 0.05
  done
}

# Runs the sourcing test again in namespaces of its own (as root, or as a user where the kernel
# allows user namespaces), with an empty /tmp in which only the folders the test names (its
# script, arguments, working and home folders) are reached as before. Where no namespace can be
# made, the test runs as it is, says so once, and takes an X display by its lock file.
e2e_isolate() {
  if [ -n "${DISCAVO_E2E_ISOLATED:-}" ]; then
    return 0
  fi
  local how=(--mount --net --propagation private)
  [ "$(id -u)" -eq 0 ] || how=(--user --map-root-user "${how[@]}")
  if unshare "${how[@]}" true 2>/dev/null; then
    DISCAVO_E2E_ISOLATED=namespace exec unshare "${how[@]}" -- bash "$0" "$@"
  fi
  echo "e2e: no private namespace here (unshare failed); display numbers are taken by lock file" >&2
  export DISCAVO_E2E_ISOLATED=shared
}

# In the new namespaces: a fresh tmpfs becomes /tmp, with the folders under /tmp that the test
# needs mounted back into it. Made beside the scratch folder, then moved over /tmp.
e2e_private_tmp() {
  local holder="$1.tmp" path top
  mkdir -p -- "$holder"
  mount -t tmpfs -o mode=1777 discavo-e2e "$holder"
  # The socket folders a system's /tmp has; weston's XWayland does not make its own.
  mkdir -m 1777 -- "$holder/.X11-unix" "$holder/.ICE-unix"
  shift
  for path in "$@"; do
    path="$(realpath -m -- "$path")"
    case "$path" in
      /tmp/?*) top="${path#/tmp/}" top="${top%%/*}" ;;
      *) continue ;;
    esac
    [ -e "/tmp/$top" ] && [ ! -e "$holder/$top" ] || continue
    if [ -d "/tmp/$top" ]; then mkdir -- "$holder/$top"; else touch -- "$holder/$top"; fi
    mount --bind -- "/tmp/$top" "$holder/$top"
  done
  mount --move -- "$holder" /tmp
}

if [ -z "${DISCAVO_E2E_ISOLATED:-}" ]; then
  e2e_isolate "$@"
elif [ "$DISCAVO_E2E_ISOLATED" = namespace ]; then
  [ "$#" -ge 2 ] || fail "usage: $0 <install prefix> <scratch folder>"
  e2e_private_tmp "$2" "$0" "$@" "$PWD" "${HOME:-/}" "${DISCAVO_DRAG_SOURCE:-/}"
  # Nothing outside reaches in, nor the reverse: a session bus or sound server comes from the
  # test itself.
  unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER
  export DISCAVO_E2E_ISOLATED=private
fi

# e2e_prepare <install prefix> <scratch folder>: the installed player and an empty scratch
# folder with a private runtime folder; every kind of session begins with it.
e2e_prepare() {
  [ "$#" -eq 2 ] || fail "usage: $0 <install prefix> <scratch folder>"
  E2E_PLAYER="$1/bin/discavo"
  E2E_WORK="$2"
  [ -x "$E2E_PLAYER" ] || fail "no installed player at $E2E_PLAYER"
  rm -rf -- "$E2E_WORK"
  mkdir -p -m 700 -- "$E2E_WORK" "$E2E_WORK/runtime"
}

e2e_begin() {
  e2e_prepare "$@"
  trap e2e_end EXIT

  start_xvfb
  SCREEN_W=1280
  SCREEN_H=800
}

# Starts a private Xvfb on a display number it holds by its lock file, and exports DISPLAY. In
# the test's own /tmp the first number is always free; the search matters only where none
# could be made.
# Not -displayfd: with it a server takes no lock file, and a number freed by a server that is
# shutting down can be taken before that server has unlinked its socket, which then leaves
# the new server unreachable. A server holding the lock lets go of it only after its sockets.
# -noreset: by default the server resets when its last client leaves and drops every client
# still connecting then, so a player that connected before the server had seen our probe
# (xdpyinfo) go could find itself cut off and end with "could not connect to display".
start_xvfb() {
  local n
  for n in $(seq 20 89); do
    [ ! -e "/tmp/.X$n-lock" ] || continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset 2>>"$E2E_WORK/xvfb.log" &
    E2E_XVFB_PID=$!
    if wait_for_own_display "$n"; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  done
  fail "no free X display"
}

# True once our Xvfb holds display <n> and answers there; false as soon as it has ended
# (another server took the number first).
wait_for_own_display() {
  local n="$1" deadline=$(($(date +%s) + 30))
  while kill -0 "$E2E_XVFB_PID" 2>/dev/null; do
    if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$E2E_XVFB_PID" ] \
      && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      return 0
    fi
    [ "$(date +%s)" -lt "$deadline" ] || fail "waited 30s for the X server on :$n"
    sleep 0.05
  done
  return 1
}

e2e_end() {
  local status=$?
  if [ -n "${E2E_PLAYER_PID:-}" ] && kill -0 "$E2E_PLAYER_PID" 2>/dev/null; then
    kill "$E2E_PLAYER_PID" 2>/dev/null || true
  fi
  if [ -n "${E2E_XVFB_PID:-}" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ] && grep -qv '^ALSA lib\|^AL lib' "$E2E_WORK/player.log" 2>/dev/null; then
    echo "--- player output" >&2
    grep -v '^ALSA lib\|^AL lib' "$E2E_WORK/player.log" >&2
  fi
  exit "$status"
}

# launch_player <command...>: runs the player's command in the background, its output in
# player.log; sets E2E_PLAYER_PID, and player.status holds its exit status once it ends.
launch_player() {
  rm -f -- "$E2E_WORK/player.pid" "$E2E_WORK/player.status"
  (
    "$@" >"$E2E_WORK/player.log" 2>&1 &
    echo "$!" >"$E2E_WORK/player.pid"
    status=0
    wait "$!" || status=$?
    echo "$status" >"$E2E_WORK/player.status"
  ) &
  wait_until 10 "the player to start" test -s "$E2E_WORK/player.pid"
  E2E_PLAYER_PID="$(cat "$E2E_WORK/player.pid")"
}

# The player's drop-down menu, when one is shown (it is an override-redirect window).
shown_menu() {
  local id
  for id in $(xdotool search --pid "$E2E_PLAYER_PID" 2>/dev/null); do
    if is_viewable "$id" && xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
no_menu() { ! shown_menu >/dev/null; }

# Starts the player as a user's desktop would, but with no desktop theme, so the dialogs are
# Qt's own; arguments go to the player. Sets MAIN to its main window and FIRST_TITLE to the
# first caption seen on it, found by MAIN_TITLE_PATTERN (the start caption unless set).
# A test may set E2E_PLAYER_ENV to more NAME=value settings, which win over these. Where no
# sound server answers, the player's sound goes to the fake output named for tests.
start_player() {
  launch_player env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_QPA_PLATFORMTHEME -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 GST_DEBUG=0 XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
    DISCAVO_TEST_AUDIO_SINK=fakesink ${E2E_PLAYER_ENV[@]+"${E2E_PLAYER_ENV[@]}"} "$E2E_PLAYER" "$@"
  # No pause between polls: the first caption lasts only until the window's first timer tick.
  local deadline=$(($(date +%s) + 30))
  MAIN=""
  while [ -z "$MAIN" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "no main window appeared"
    [ ! -e "$E2E_WORK/player.status" ] || fail "the player ended at start (status $(cat "$E2E_WORK/player.status"))"
    local id title
    # --all: by default xdotool takes a window that meets either condition, and a film's own
    # window, made unmapped when a file named on the command line opens, is the player's too.
    for id in $(xdotool search --all --pid "$E2E_PLAYER_PID" --name "${MAIN_TITLE_PATTERN:-^Velumo}" 2>/dev/null); do
      title="$(xdotool getwindowname "$id" 2>/dev/null)" || continue
      if is_qt_window "$id"; then
        MAIN="$id" FIRST_TITLE="$title"
        break
      fi
    done
  done
  wait_until 30 "the main window to be shown" is_viewable "$MAIN"
  read_geometry "$MAIN"
  MAIN_X="$GEO_X" MAIN_Y="$GEO_Y"
}

# With the GTK platform theme loaded, GTK's own hidden leader window may carry the
# application's name for a moment too; Qt's windows say what type they are.
is_qt_window() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_NORMAL'; }

# The exit status of the player once it has ended, waiting up to <seconds>.
player_exit_status() {
  wait_until "$1" "the player to end" test -s "$E2E_WORK/player.status"
  cat "$E2E_WORK/player.status"
}

is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Sets GEO_X, GEO_Y, GEO_W, GEO_H to a window's client area on the screen.
read_geometry() {
  local info
  info="$(xwininfo -id "$1")"
  GEO_X="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
  GEO_Y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
  GEO_W="$(sed -n 's/^ *Width: *//p' <<<"$info")"
  GEO_H="$(sed -n 's/^ *Height: *//p' <<<"$info")"
}

window_title() { xdotool getwindowname "$1"; }
icon_name() { xprop -id "$1" -notype _NET_WM_ICON_NAME | sed -n 's/^_NET_WM_ICON_NAME = "\(.*\)"$/\1/p'; }
titles_are() { [ "$(window_title "$MAIN")" = "$1" ] && [ "$(icon_name "$MAIN")" = "$1" ]; }

# Prints the id of the player's shown top-level window with exactly this caption, if any.
shown_window() {
  local id
  for id in $(xdotool search --pid "$E2E_PLAYER_PID" 2>/dev/null); do
    if [ "$(window_title "$id")" = "$1" ] && is_viewable "$id"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
no_shown_window() { ! shown_window "$1" >/dev/null; }

# Waits for the window with this caption and sets WINDOW to it.
wait_for_window() {
  wait_until 30 "a window \"$1\"" shown_window "$1" >/dev/null
  WINDOW="$(shown_window "$1")"
}

# press <x> <y>: the left mouse button pressed and released at a point of the main window.
press() {
  xdotool mousemove "$((MAIN_X + $1))" "$((MAIN_Y + $2))" mousedown 1 mouseup 1
}

keys() {
  xdotool windowfocus "$MAIN" 2>/dev/null || true
  xdotool key "$@"
}

# The tool buttons of the second tool bar, by their left edge inside it; it sits at (9, 24).
press_tool_button() { press "$((9 + $1 + 11))" "$((24 + 11))"; }
SELECT_FILE=31
PLAY=54
EXIT=277

# Chooses a file through the open dialog by typing its full path into the name box.
choose_file() {
  press_tool_button "$SELECT_FILE"
  wait_for_window "打开媒体文件"
  xdotool key ctrl+a
  xdotool type --delay 5 -- "$1"
  xdotool key Return
  wait_until 30 "the open dialog to close" no_shown_window "打开媒体文件"
}

# A tone of a few seconds, written by GStreamer into the scratch folder as <name>.wav.
make_wav() {
  local name="$1" seconds="$2"
  (cd "$E2E_WORK" && gst-launch-1.0 -q audiotestsrc num-buffers="$((seconds * 20))" samplesperbuffer=2205 \
    ! audio/x-raw,rate=44100,channels=1 ! wavenc ! filesink location="$name.wav") \
    || fail "could not write $name.wav"
  echo "$E2E_WORK/$name.wav"
}

screenshot() {
  SHOT="$E2E_WORK/$1.png"
  import -window root "$SHOT"
}

# pixel <x> <y>: "r,g,b" of the last screenshot at a point of the main window.
pixel() {
  local x=$((MAIN_X + $1)) y=$((MAIN_Y + $2))
  convert "$SHOT" -format "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:
}

# The background's colour at client row y: 256 bands of falling blue over the client height,
# their edges rounded half to even (printf's rounding).
gradient_at() {
  awk -v y="$1" -v h="$2" 'BEGIN {
    step = h / 256
    for (k = 0; k < 256; k++) {
      top = sprintf("%.0f", k * step) + 0; bottom = sprintf("%.0f", (k + 1) * step) + 0
      if (y >= top && y < bottom) { printf "0,0,%d", 255 - k; exit }
    }
  }'
}

expect_pixel() {
  local at
  at="$(pixel "$1" "$2")"
  [ "$at" = "$3" ] || fail "$4: pixel ($1,$2) of the main window is $at, expected $3 (see $SHOT)"
}
