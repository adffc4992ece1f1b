#!/usr/bin/env bash
# A real drag from another program (a small Qt window standing in for a file manager) across
# the X server: a WAV dropped on the player's window is chosen and played; a web address is
# refused; nothing is taken while the About window is open.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
[ -x "${DISCAVO_DRAG_SOURCE:-}" ] || fail "DISCAVO_DRAG_SOURCE names no drag source program"
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

# drag <file or URL>: presses the source at the screen's top-left corner and lets go over the
# middle of the player's window; prints what the source saw ("drop taken" or "drop refused").
drag() {
  rm -f -- "$E2E_WORK/source.log"
  env QT_QPA_PLATFORM=xcb "$DISCAVO_DRAG_SOURCE" "$1" >"$E2E_WORK/source.log" 2>&1 &
  local source=$!
  wait_until 20 "the drag source's window" bash -c "xdotool search --pid $source --name 'drag source' | grep -q ."
  local id
  id="$(xdotool search --pid "$source" --name 'drag source' | head -n 1)"
  wait_until 10 "the drag source to be shown" is_viewable "$id"
  local to_x=$((MAIN_X + GEO_MAIN_W / 2)) to_y=$((MAIN_Y + GEO_MAIN_H / 2))
  xdotool mousemove 40 40 mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((40 + (to_x - 40) * step / 8)) $((40 + (to_y - 40) * step / 8))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  wait_until 10 "the drag to end" grep -q '^drop ' "$E2E_WORK/source.log"
  kill "$source" 2>/dev/null || true
  wait "$source" 2>/dev/null || true
  grep '^drop ' "$E2E_WORK/source.log"
}
read_geometry "$MAIN"
GEO_MAIN_W="$GEO_W" GEO_MAIN_H="$GEO_H"

[ "$(drag "http://example.com/tone.wav")" = "drop refused" ] || fail "a web address was taken"
titles_are "Velumo" || fail "a refused drop changed the titles to $(window_title "$MAIN")"

wav="$(make_wav tone 3)"
# The About window is modal: a drop then must not reach the main window.
press_tool_button 246 # "关于本软件"
wait_for_window "关于本软件"
about="$WINDOW"
[ "$(drag "$wav")" = "drop refused" ] || fail "a drop was taken while the About window was open"
xdotool windowfocus "$about" key Return 2>/dev/null || true
wait_until 10 "the About window to close" no_shown_window "关于本软件"
titles_are "Velumo" || fail "a drop under the About window changed the titles"

[ "$(drag "$wav")" = "drop taken" ] || fail "the WAV was refused"
wait_until 10 "the dropped file to play" titles_are "正在播放文件:tone.wav..."
screenshot dropped
gauge_bar_grown() {
  screenshot dropped
  [ "$(pixel 100 101)" = "255,255,0" ]
}
wait_until 20 "the gauge's yellow bar (last screenshot $E2E_WORK/dropped.png)" gauge_bar_grown
wait_until 30 "the titles to return at the end" titles_are "Velumo"
