#!/usr/bin/env bash
# The "控制(&C)" drop-down: Alt+C, C alone and a press on the button drop it under the button,
# Escape closes it, and Enter runs the entry highlighted on opening, "选定媒体文件".
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

# The button is the first one of the first tool bar, at (9, 0), 20 pixels high.
expect_menu_under_button() {
  wait_until 10 "the drop-down after $1" shown_menu >/dev/null
  read_geometry "$(shown_menu)"
  [ "$GEO_X" -eq "$((MAIN_X + 9))" ] && [ "$GEO_Y" -ge "$((MAIN_Y + 20))" ] && [ "$GEO_Y" -le "$((MAIN_Y + 22))" ] \
    || fail "drop-down after $1 at ($((GEO_X - MAIN_X)),$((GEO_Y - MAIN_Y))) of the window, not under the button"
}

keys alt+c
expect_menu_under_button "Alt+C"
screenshot drop_down
at="$(pixel 20 100)"
[ "$at" != "$(gradient_at 100 164)" ] || fail "the drop-down does not cover the window at (20,100) (see $SHOT)"
keys Escape
wait_until 10 "Escape to close the drop-down" no_menu

press 20 10
expect_menu_under_button "a press on the button"
keys Escape
wait_until 10 "Escape to close the drop-down" no_menu

keys c
expect_menu_under_button "C alone"
keys Return
wait_for_window "打开媒体文件"
no_menu || fail "the drop-down stayed open after choosing an entry"
xdotool key Escape
wait_until 10 "Escape to cancel the open dialog" no_shown_window "打开媒体文件"
wait_until 10 "the idle caption" titles_are "Velumo"
