#!/usr/bin/env bash
# Start-up as a user meets it (captions, taskbar text, size, place, background) and the
# "退出" button ending the program with status 0.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
# The first caption lasts only until the window's first timer tick: a watcher sees it as the X
# server does, where polling for the window could come too late on a loaded machine.
(exec "$DISCAVO_TITLE_WATCH" >"$E2E_WORK/titles.txt") &
watcher=$!
wait_until 10 "the caption watcher" grep -qx listening "$E2E_WORK/titles.txt"
start_player
first_title="$(awk -F'\t' -v id="$MAIN" '$1 == id { print $2; exit }' "$E2E_WORK/titles.txt")"
kill "$watcher"

[ "$first_title" = "Velumo " ] || fail "first caption is \"$first_title\", expected \"Velumo \" with a trailing blank"
[ "$(icon_name "$MAIN")" = "Velumo" ] || fail "taskbar text is \"$(icon_name "$MAIN")\", expected the application title"
wait_until 10 'the first timer tick to set the caption "Velumo"' titles_are "Velumo"

read_geometry "$MAIN"
[ "${GEO_W}x${GEO_H}" = 420x164 ] || fail "client area is ${GEO_W}x${GEO_H}, expected 420x164"
# Off the centre by at most a pixel either way (the halves round).
off_x=$((GEO_X - (SCREEN_W - 420) / 2)) off_y=$((GEO_Y - (SCREEN_H - 164) / 2))
[ "${off_x#-}" -le 1 ] && [ "${off_y#-}" -le 1 ] \
  || fail "window at ($GEO_X,$GEO_Y) is not centred on the screen"

# Below the cool bar the background is still nearly pure blue; above the status bar it is
# nearly black; each row has its band's colour.
screenshot startup
expect_pixel 20 56 "$(gradient_at 56 164)" "background below the cool bar"
expect_pixel 20 140 "$(gradient_at 140 164)" "background above the status bar"

press_tool_button "$EXIT"
status="$(player_exit_status 20)"
[ "$status" = 0 ] || fail "\"退出\" ended the player with status $status"
! xwininfo -id "$MAIN" >/dev/null 2>&1 || fail "the main window outlived the program"
