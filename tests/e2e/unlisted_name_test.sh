#!/usr/bin/env bash
# A folder as an archive from Chinese Windows leaves it: a WAV named in GBK bytes, one named in
# UTF-8 and one in neither. The open dialog lists all three readably; typing the first letter
# of the GBK one offers it, and chosen so it plays under its readable name.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

songs="$E2E_WORK/songs"
mkdir -p "$songs"
tone="$(make_wav tone 3)"
cp "$tone" "$songs/$(printf '\xce\xd2\xb5\xc4\xb8\xe8.wav')" # "我的歌.wav" in GBK
cp "$tone" "$songs/乐曲.wav"
cp "$tone" "$songs/$(printf 'caf\xe9 \xff.wav')"

# Started with the UTF-8 one, so the dialog opens in that folder.
start_player "$songs/乐曲.wav"
wait_until 10 "the file from the command line to play" titles_are "正在播放文件:乐曲.wav..."
press_tool_button "$SELECT_FILE"
wait_for_window "打开媒体文件"

# The first letter of the GBK name, as a user types it over the name the box starts with.
# The folder is read in the background: typed before it is, the letter finds nothing yet.
offered() {
  xdotool key ctrl+a
  xdotool type --delay 5 -- "我"
  local i
  for i in $(seq 20); do
    shown_menu >/dev/null && return 0
    sleep 0.1
  done
  screenshot not_offered
  return 1
}
wait_until 20 "the completer to offer a name (last try: $E2E_WORK/not_offered.png)" offered
screenshot dialog_listing
xdotool key Down Return # takes the offered name
wait_until 10 "the offer to be taken" no_menu
xdotool key Return
wait_until 30 "the open dialog to close" no_shown_window "打开媒体文件"

press_tool_button "$PLAY"
wait_until 10 "the titles to name the playing file" titles_are "正在播放文件:我的歌.wav..."
screenshot playing
press_tool_button "$EXIT"
status="$(player_exit_status 20)"
[ "$status" = 0 ] || fail "\"退出\" ended the player with status $status"
