#!/usr/bin/env bash
# In a Wayland session (weston's headless back end, with XWayland): the player, left to choose,
# goes to XWayland, starts, plays a WAV and an AVI chosen in the open dialog to their ends, and
# "退出" ends it with status 0. On the Wayland platform, named by the user, it starts and "退出"
# ends it with status 0; no dialog there, as Qt 6.4's Wayland plugin crashes painting a text
# cursor in a compositor without a seat, which weston's headless back end is
# (wayland_platform_test.sh plays files there). It has no input devices either (and XWayland's
# test input needs one), so the test works the buttons through the accessibility bus, as a
# screen reader does.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
with_session_bus "$@"
wayland_begin "$@"
start_accessibility

# run_on <platform>: starts the player on that Qt platform in the session; "own" leaves the
# choice to the player, which takes XWayland where the session offers it.
run_on() {
  platform="$1"
  E2E_PLAYER_ENV=(WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland)
  [ "$platform" = own ] || E2E_PLAYER_ENV+=(QT_QPA_PLATFORM="$platform")
  a11y_start_player
}

screenshot=wayland_screenshot # how a11y_play takes its screenshot here

exit_with_status_0() {
  a11y_press "Velumo" "退出"
  status="$(player_exit_status 20)"
  [ "$status" = 0 ] || fail "\"退出\" on $platform ended the player with status $status"
  cp -- "$E2E_WORK/player.log" "$E2E_WORK/player_$platform.log"
}

run_on own
xdotool search --pid "$E2E_PLAYER_PID" --name '^Velumo' >/dev/null \
  || fail "left to itself in a Wayland session, the player did not open its window on XWayland"
a11y_press "Velumo" "选定媒体文件"
wait_until 30 "the open dialog" a11y_window_shown "打开媒体文件"
wayland_screenshot open_dialog_xcb
a11y_press "打开媒体文件" Cancel
wait_until 30 "the open dialog to close" a11y_no_window "打开媒体文件"
a11y_play "$(make_wav tone 2)"
a11y_play "$(make_avi clip 3)"
exit_with_status_0

run_on wayland
wayland_screenshot main_window_wayland
exit_with_status_0
