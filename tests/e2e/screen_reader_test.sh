#!/usr/bin/env bash
# Playback followed as a screen reader follows it, through the accessibility bus: the gauge
# is a progress bar whose value, range and percentage move while a file plays, the status
# line's panels read the clock and the hint of the button under the mouse, and the player
# announces the changes to a listener.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
with_session_bus "$@"
desktop_begin "$@"
start_accessibility
start_openbox
start_player
wait_until 30 "the gauge and the status line on the accessibility bus" a11y playback "*"

# The main window is the one shown window ("*": whatever its caption says while playing).
# reading <field>: one field of the "progress" line (2 value, 3 minimum, 4 maximum, 5 text).
reading() { a11y playback "*" | awk -F'\t' -v f="$1" '$1 == "progress" { print $f }'; }
panel() { a11y playback "*" | awk -F'\t' -v p="$1" '$1 == "status" { print $(p + 2) }'; }
# The text is the percentage of the value in the range, as the gauge paints it.
text_matches_value() {
  a11y playback "*" | awk -F'\t' '$1 == "progress" {
    percent = ($4 > $3) ? int(($2 - $3) * 100 / ($4 - $3)) : 0
    exit !($5 == percent "%") }'
}
value_above() { local v; v="$(reading 2)"; [ -n "$v" ] && [ "$v" -gt "$1" ]; }
a11y_has_progress() { [ -n "$(reading 2)" ]; }
panel_is() { [ "$(panel "$1")" = "$2" ]; }

clock="$(panel 1)"
case "$clock" in "$(date +%Y-%m-%d) at "*) ;; *) fail "the status line's clock reads \"$clock\"" ;; esac

# The listener itself is the background job (exec), not a shell running it: the kill below
# (and the end of a failing test) then ends it, not holding the test's output for its 40 s.
(exec /usr/bin/python3 "$E2E_DIR/a11y.py" "$E2E_PLAYER_PID" watch 40 >"$E2E_WORK/events.txt") &
watcher=$!
DESKTOP_PIDS+=("$watcher")
wait_until 10 "the listener to be ready" grep -qx listening "$E2E_WORK/events.txt"

# 12 s: each reading through the accessibility bus starts a program of its own, slow on a loaded
# machine, and the value must still have a second to move on after the first one read.
wav="$(make_wav tone 12)"
choose_file "$wav"
press_tool_button "$PLAY"
wait_until 10 "the titles to name the playing file" titles_are "正在播放文件:tone.wav..."
wait_until 10 "the gauge on the accessibility bus" a11y_has_progress
[ "$(reading 4)" = 12000 ] || fail "the gauge's maximum is not the file's length: $(a11y playback "*")"
wait_until 10 "the gauge's value to move" value_above 0
first="$(reading 2)"
wait_until 10 "the gauge's value to move on" value_above "$((first + 1000))"
wait_until 5 "the gauge's text to be its percentage" text_matches_value
echo "while playing: $(a11y playback "*" | tr '\t\n' '  ')"

# The mouse over a tool button puts its hint into the first panel.
xdotool mousemove "$((MAIN_X + 9 + PLAY + 11))" "$((MAIN_Y + 24 + 11))"
wait_until 10 "the hint in the status line" panel_is 0 "播放文件"
xdotool mousemove "$((MAIN_X + 9 + SELECT_FILE + 11))" "$((MAIN_Y + 24 + 11))"
wait_until 10 "the next hint in the status line" panel_is 0 "选定播放的媒体文件"
wait_until 30 "the titles to return at the end" titles_are "Velumo"

# What a screen reader heard: the gauge's value going up, and the hints.
events_heard() {
  awk -F'\t' '$1 == "value" && $2 == "progress bar" && $3 > 1000 { v = 1 }
              $1 == "name" && $2 == "label" && $3 == "播放文件" { a = 1 }
              $1 == "name" && $2 == "label" && $3 == "选定播放的媒体文件" { b = 1 }
              END { exit !(v && a && b) }' "$E2E_WORK/events.txt"
}
deadline=$(($(date +%s) + 10))
until events_heard; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "not all announced; heard: $(head -c 2000 "$E2E_WORK/events.txt")"
  sleep 0.1
done
kill "$watcher" 2>/dev/null || true
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
