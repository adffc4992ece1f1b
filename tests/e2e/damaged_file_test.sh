#!/usr/bin/env bash
# Playing a damaged file brings the "错误" dialog with its error icon, centred; Enter closes
# it and the program goes on idle.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

head -c 100 /dev/urandom >"$E2E_WORK/x.wav"
choose_file "$E2E_WORK/x.wav"
press_tool_button "$PLAY"
wait_for_window "错误"
read_geometry "$WINDOW"
[ "$(((GEO_X - (SCREEN_W - GEO_W) / 2) ** 2))" -le 1 ] && [ "$(((GEO_Y - (SCREEN_H - GEO_H) / 2) ** 2))" -le 1 ] \
  || fail "the error dialog at ($GEO_X,$GEO_Y) is not centred"

# The stop icon sits at the dialog's left: a good share of that strip is red.
screenshot error_dialog
red="$(convert "$SHOT" -crop "60x${GEO_H}+${GEO_X}+${GEO_Y}" +repage \
  -fx '(r > 0.7 && g < 0.3 && b < 0.3)' -format '%[fx:round(1000*mean)]' info:)"
[ "$red" -ge 30 ] || fail "no error icon at the dialog's left (red share ${red}‰, see $SHOT)"

xdotool key Return
wait_until 10 "Enter to close the error dialog" no_shown_window "错误"
wait_until 10 "the idle caption after the failure" titles_are "Velumo"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended after the error"
