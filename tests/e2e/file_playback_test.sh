#!/usr/bin/env bash
# A WAV chosen by typing its path into the open dialog plays to its end: the titles name it,
# the gauge's bar grows, and at the end the titles return and the gauge goes; played again,
# "退出" ends the program at once.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

wav="$(make_wav tone 3)"
choose_file "$wav"
press_tool_button "$PLAY"
wait_until 10 "the titles to name the playing file" titles_are "正在播放文件:tone.wav..."

# The gauge (98, 98, 224×24): yellow bar from its left edge, blue beyond it.
gauge_bar_grown() {
  screenshot playing
  [ "$(pixel 100 101)" = "255,255,0" ]
}
wait_until 20 "the gauge's yellow bar at (100,101) (last screenshot $E2E_WORK/playing.png)" gauge_bar_grown
expect_pixel 319 101 "0,0,255" "the gauge's unfilled part"

wait_until 30 "the titles to return at the end" titles_are "Velumo"
screenshot ended
expect_pixel 100 101 "$(gradient_at 101 164)" "background where the gauge was"

press_tool_button "$PLAY"
wait_until 10 "the file to play again" titles_are "正在播放文件:tone.wav..."
press_tool_button "$EXIT"
status="$(player_exit_status 20)"
[ "$status" = 0 ] || fail "\"退出\" during playback ended the player with status $status"
