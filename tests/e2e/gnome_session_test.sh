#!/usr/bin/env bash
# A GNOME-like session (XDG_CURRENT_DESKTOP=GNOME with the GTK platform theme installed, a
# window manager, a new user's home): a file chosen through whatever open dialog the press of
# "选定媒体文件" brings plays to its end. With a third argument "without-bus" there is no
# session bus, as under sudo or ssh -X; the press must still bring a dialog (once none came
# within 25 s there).
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
if [ "${3:-}" = without-bus ]; then
  unset DBUS_SESSION_BUS_ADDRESS
else
  with_session_bus "$@"
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus"
fi
desktop_begin "$1" "$2"
gnome_like_session
start_openbox
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

wav="$(make_wav tone 2)"
choose_file_in_any_dialog "$wav" open_dialog
press_tool_button "$PLAY"
wait_until 10 "the titles to name the playing file" titles_are "正在播放文件:tone.wav..."
wait_until 30 "the titles to return at the end" titles_are "Velumo"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
