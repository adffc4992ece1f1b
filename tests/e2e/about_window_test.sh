#!/usr/bin/env bash
# "关于本软件" from either button opens a fresh About window each time: centred, fixed size,
# above other windows, showing its picture; Enter closes it.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
picture="$(cd "$(dirname "$0")/../.." && pwd)/resources/about/keyboard.png"
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

check_about_window() {
  local how="$1"
  wait_for_window "关于本软件"
  local about="$WINDOW"
  read_geometry "$about"
  [ "${GEO_W}x${GEO_H}" = 221x129 ] || fail "About window from $how is ${GEO_W}x${GEO_H}, expected 221x129"
  [ "$(((GEO_X - (SCREEN_W - 221) / 2) ** 2))" -le 1 ] && [ "$(((GEO_Y - (SCREEN_H - 129) / 2) ** 2))" -le 1 ] \
    || fail "About window from $how at ($GEO_X,$GEO_Y) is not centred"
  xprop -id "$about" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE' \
    || fail "About window from $how does not ask to stay on top"
  local stacking
  stacking="$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ')"
  [ "$(grep -nx "$(printf '0x%x' "$about")" <<<"$stacking" | cut -d: -f1)" -lt \
    "$(grep -nx "$(printf '0x%x' "$MAIN")" <<<"$stacking" | cut -d: -f1)" ] \
    || fail "About window from $how is below the main window"

  # The keyboard picture at (24, 32): drawing it over what is on screen there changes nothing.
  screenshot "about_$2"
  local shown="$E2E_WORK/about_$2_picture.png" redrawn="$E2E_WORK/about_$2_redrawn.png"
  convert "$SHOT" -crop "32x32+$((GEO_X + 24))+$((GEO_Y + 32))" +repage "PNG24:$shown"
  convert "$shown" "$picture" -composite "PNG24:$redrawn"
  local differing
  differing="$(compare -metric AE "$shown" "$redrawn" null: 2>&1 || true)"
  [ "$differing" = 0 ] || fail "About window from $how does not show its picture ($differing pixels differ, see $SHOT)"

  xdotool key Return
  wait_until 10 "Enter to close the About window" no_shown_window "关于本软件"
}

press 72 10
check_about_window '"关于本软件" on the first tool bar' text_button
press_tool_button 246
check_about_window "the question-mark button" glyph_button
wait_until 10 "the idle caption" titles_are "Velumo"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
