#!/usr/bin/env bash
# A file named on the command line, as a file manager's "Open With" starts the player: it is
# chosen and played as if taken from the open dialog, to its end; a file:// URI of a name that
# is not UTF-8 plays too; a damaged file brings the play command's "错误" dialog. With no
# session bus the player prints nothing.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
MAIN_TITLE_PATTERN='^(Velumo|已打开文件:|正在播放文件:)'

# Quiet but for the sound system's own complaints about a machine without sound.
player_output() { grep -v '^ALSA lib\|^AL lib' "$E2E_WORK/player.log" || true; }

# Starts the player afresh with these arguments, from the scratch folder.
start_with() {
  rm -f -- "$E2E_WORK/player.pid" "$E2E_WORK/player.status"
  cd -- "$E2E_WORK"
  start_player "$@"
  cd - >/dev/null
}

end_player() {
  press_tool_button "$EXIT"
  status="$(player_exit_status 20)"
  [ "$status" = 0 ] || fail "\"退出\" ended the player with status $status"
}

# A relative name, played to its end: the titles, the gauge's bar, then back to idle with
# "播放文件" still enabled for the same file.
make_wav tone 3 >/dev/null
start_with tone.wav
wait_until 10 "the titles to name the file" titles_are "正在播放文件:tone.wav..."
gauge_bar_grown() {
  screenshot playing
  [ "$(pixel 100 101)" = "255,255,0" ]
}
wait_until 20 "the gauge's yellow bar (last screenshot $E2E_WORK/playing.png)" gauge_bar_grown
wait_until 30 "the titles to return at the end" titles_are "Velumo"
press_tool_button "$PLAY"
wait_until 10 "the same file to play again from \"播放文件\"" titles_are "正在播放文件:tone.wav..."
end_player
[ -z "$(player_output)" ] || fail "the player printed: $(player_output)"

# A file:// URI, as some file managers pass, of a name that is not UTF-8 (GB2312 bytes).
odd="$E2E_WORK/$(printf '\xb2\xe2\xca\xd4').wav"
cp -- "$E2E_WORK/tone.wav" "$odd"
start_with "file://$E2E_WORK/%B2%E2%CA%D4.wav"
names_a_playing_file() { [[ "$(window_title "$MAIN")" == 正在播放文件:*.wav... ]]; }
wait_until 10 "the URI's file to play" names_a_playing_file
end_player

# A damaged file: the play command's own error dialog, then the window is idle again.
printf 'RIFF....WAVEjunk' >"$E2E_WORK/damaged.wav"
start_with "$E2E_WORK/damaged.wav"
wait_for_window "错误"
xdotool windowfocus "$WINDOW" key Return 2>/dev/null || xdotool key Return
wait_until 10 "the error dialog to close" no_shown_window "错误"
wait_until 10 "the idle titles" titles_are "Velumo"
end_player
