#!/usr/bin/env bash
# Under a real window manager (openbox): the keyboard alone chooses and plays a file (Alt+C,
# arrows, Enter, a path typed into the open dialog); after each modal box (open dialog, "错误",
# About) the main window is active again and takes the keys; the About box stays on top even
# when the main window is raised.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
desktop_begin "$@"
start_openbox
start_player
wait_until 10 "the idle caption" titles_are "Velumo"
expect_keyboard_on_main "at start"

# A modal box takes the keyboard when it opens; sets WINDOW to it.
expect_active_box() {
  wait_for_window "$1"
  wait_until 10 "\"$1\" to be the active window" is_active "$WINDOW"
}

# Chooses a file with the keyboard only: the control menu opens on "选定媒体文件".
choose_by_keyboard() {
  xdotool key alt+c
  wait_until 10 "the control menu" shown_menu >/dev/null
  xdotool key Return
  expect_active_box "打开媒体文件"
  [ -n "${2:-}" ] && screenshot "$2"
  xdotool key ctrl+a
  xdotool type --delay 5 -- "$1"
  xdotool key Return
  wait_until 30 "the open dialog to close" no_shown_window "打开媒体文件"
  expect_keyboard_on_main "after the open dialog"
}

# Plays the chosen file: Down from "选定媒体文件" reaches "播放文件", enabled once a file is chosen.
play_by_keyboard() {
  xdotool key alt+c
  wait_until 10 "the control menu" shown_menu >/dev/null
  xdotool key Down Return
}

wav="$(make_wav tone 2)"
choose_by_keyboard "$wav" open_dialog
play_by_keyboard
wait_until 10 "the titles to name the playing file" titles_are "正在播放文件:tone.wav..."
wait_until 30 "the titles to return at the end" titles_are "Velumo"

# The open dialog cancelled with Escape.
xdotool key alt+c
wait_until 10 "the control menu" shown_menu >/dev/null
xdotool key Return
expect_active_box "打开媒体文件"
xdotool key Escape
wait_until 10 "Escape to cancel the open dialog" no_shown_window "打开媒体文件"
expect_keyboard_on_main "after cancelling the open dialog"

head -c 100 /dev/urandom >"$E2E_WORK/damaged.wav"
choose_by_keyboard "$E2E_WORK/damaged.wav"
play_by_keyboard
expect_active_box "错误"
screenshot error_dialog
xdotool key Return
wait_until 10 "Enter to close the error dialog" no_shown_window "错误"
expect_keyboard_on_main "after the error dialog"

# "关于本软件" on the first tool bar; then the user clicks the main window's caption to raise it.
press 72 10
expect_active_box "关于本软件"
about="$WINDOW"
wait_until 10 "the About box above the main window" is_stacked_above "$about" "$MAIN"
read_geometry "$MAIN"
# Openbox answers a press on a caption by raising the window with its transients, and each
# raise rewrites the root window's stacking list, even to the same order: that rewrite is the
# answer to wait for. The spy prints the list once at its start, then once per rewrite.
(exec xprop -root -spy _NET_CLIENT_LIST_STACKING >"$E2E_WORK/stacking.txt") &
DESKTOP_PIDS+=("$!")
stacking_rewrites() { [ "$(wc -l <"$E2E_WORK/stacking.txt")" -gt "$1" ]; }
wait_until 10 "the stacking list's first reading" stacking_rewrites 0
xdotool mousemove "$((GEO_X + GEO_W / 2))" "$((GEO_Y - 8))" click 1
wait_until 10 "the window manager to answer the click on the caption" stacking_rewrites 1
is_stacked_above "$about" "$MAIN" || fail "raising the main window put it above the About box"
screenshot about_after_raise
# The main window takes no input while the box is open: the box keeps the keyboard.
wait_until 10 "the About box to stay the active window" is_active "$about"
xdotool key Return
wait_until 10 "Enter to close the About box" no_shown_window "关于本软件"
expect_keyboard_on_main "after the About box"

wait_until 10 "the idle caption" titles_are "Velumo"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
