#!/usr/bin/env bash
# A folder as an archive from Chinese Windows leaves it: a WAV named in UTF-8 and one named in
# GBK bytes, which Qt's own listing skips. Typed into the open dialog's name box, the folder's
# path and "/" offer both (Qt's rows first, then the ones it skips); Down and Return take one,
# Return opens it, and it plays under its readable name. In a folder of UTF-8 names alone the
# same keys do what Qt's own dialog does: its one file under the filter is offered and opened.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

tone="$(make_wav tone 3)"
songs="$E2E_WORK/songs"
plain="$E2E_WORK/plain"
mkdir -p "$songs" "$plain"
cp "$tone" "$songs/乐曲.wav"
cp "$tone" "$songs/$(printf '\xce\xd2\xb5\xc4\xb8\xe8.wav')" # "我的歌.wav" in GBK
cp "$tone" "$plain/a.wav"
echo text >"$plain/notes.txt" # not under the dialog's first filter, so not offered

start_player

offered() { shown_menu >/dev/null; }

# choose_offered <folder> <downs> <shot>: the folder's path and "/" typed over the name the box
# starts with, the offer awaited, Down pressed <downs> times, Return to take, Return to open.
choose_offered() {
  press_tool_button "$SELECT_FILE"
  wait_for_window "打开媒体文件"
  xdotool key ctrl+a
  xdotool type --delay 5 -- "$1/"
  wait_until 20 "the name box to offer the files of $1" offered
  [ -z "$3" ] || screenshot "$3"
  local i
  for i in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  wait_until 10 "the offer to be taken" no_menu
  xdotool key Return
  wait_until 30 "the open dialog to close" no_shown_window "打开媒体文件"
}

plays() {
  press_tool_button "$PLAY"
  wait_until 10 "the titles to name $1 playing" titles_are "正在播放文件:$1..."
}

choose_offered "$songs" 1 dialog_offering
plays "乐曲.wav"
choose_offered "$songs" 2 ""
plays "我的歌.wav"
screenshot playing
choose_offered "$plain" 1 ""
plays "a.wav"

press_tool_button "$EXIT"
status="$(player_exit_status 20)"
[ "$status" = 0 ] || fail "\"退出\" ended the player with status $status"
