#!/usr/bin/env bash
# On Qt's Wayland platform (where qt6-wayland is installed, Qt picks it in a Wayland session),
# in weston with a seat (its X11 back end in a private Xvfb): the player starts, plays a WAV
# and an AVI chosen in the open dialog to their ends, and "退出" ends it with status 0. The
# buttons are worked through the accessibility bus, as a screen reader does.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
with_session_bus "$@"
desktop_begin "$@"
start_accessibility
start_nested_weston
platform=wayland
screenshot=screenshot
E2E_PLAYER_ENV=(WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland)
a11y_start_player

a11y_press "Velumo" "选定媒体文件"
wait_until 30 "the open dialog" a11y_window_shown "打开媒体文件"
screenshot open_dialog_wayland
a11y_press "打开媒体文件" Cancel
wait_until 30 "the open dialog to close" a11y_no_window "打开媒体文件"
a11y_play "$(make_wav tone 2)"
a11y_play "$(make_avi clip 3)"
a11y_press "Velumo" "退出"
status="$(player_exit_status 20)"
[ "$status" = 0 ] || fail "\"退出\" ended the player with status $status"
