#!/usr/bin/env bash
# The installed player on a session bus of its own (dbus-run-session), steered from outside
# with dbus-send and read with gdbus as the desktop's media controls do: the window follows
# each command, the properties follow the window, and Quit ends the program.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
# The bus starts inside the test's own namespaces, which sourcing e2e_lib.sh made.
if [ -z "${DISCAVO_PRIVATE_BUS:-}" ]; then
  exec env DISCAVO_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
e2e_begin "$@"
MAIN_TITLE_PATTERN='^(Velumo|已打开文件:|正在播放文件:)'
source "$(dirname "$0")/mpris_lib.sh"
position_ms() { mpris_property Position | sed -E 's/^\(<int64 (-?[0-9]+)>,\)$/\1/' | awk '{ print int($1 / 1000) }'; }

make_wav long 30 >/dev/null
start_player "$E2E_WORK/long.wav"
wait_until 10 "the file named on the command line to play" titles_are "正在播放文件:long.wav..."
wait_until 10 "the player's name on the bus" mpris_status_is Playing

gdbus introspect --session --dest "$MPRIS_NAME" --object-path "$MPRIS_OBJECT" --only-properties >"$E2E_WORK/introspect.txt"
grep -q "PlaybackStatus = 'Playing'" "$E2E_WORK/introspect.txt" || fail "introspection: $(cat "$E2E_WORK/introspect.txt")"
grep -q "Identity = 'Velumo'" "$E2E_WORK/introspect.txt" || fail "no Identity in $(cat "$E2E_WORK/introspect.txt")"
grep -q "'xesam:title': <'long.wav'>" "$E2E_WORK/introspect.txt" || fail "no title in $(cat "$E2E_WORK/introspect.txt")"

mpris_send Pause
mpris_status_is Paused || fail "Pause left $(mpris_property PlaybackStatus)"
[ "$(mpris_property CanPause)" = "(<false>,)" ] || fail "CanPause after Pause: $(mpris_property CanPause)"
mpris_send Play
mpris_status_is Playing || fail "Play after Pause left $(mpris_property PlaybackStatus)"

# Playback goes on while the bus calls run: the jump lands 10 s on from where it was, plus at
# most the time the calls took (and 250 ms for the reading), however slow the machine.
began="$(date +%s%3N)"
before="$(position_ms)"
mpris_send Next
after="$(position_ms)"
took=$(($(date +%s%3N) - began))
[ "$((after - before))" -ge 9750 ] && [ "$((after - before))" -le "$((10250 + took))" ] \
  || fail "Next moved from $before to $after ms in $took ms"

mpris_send Stop
wait_until 5 "the window to return to idle after Stop" titles_are "Velumo"
mpris_status_is Stopped || fail "Stop left $(mpris_property PlaybackStatus)"
mpris_send Play
wait_until 5 "Play to start the file again" titles_are "正在播放文件:long.wav..."

# A second player on the same bus takes a name of its own.
second_log="$E2E_WORK/second.log"
env QT_QPA_PLATFORM=xcb GST_DEBUG=0 "$E2E_PLAYER" >"$second_log" 2>&1 &
second=$!
has_instance_name() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
                        --method org.freedesktop.DBus.ListNames | grep -q "'$MPRIS_NAME.instance$second'"; }
wait_until 20 "the second player's instance name" has_instance_name
kill "$second"
wait "$second" 2>/dev/null || true

dbus-send --session --print-reply --dest="$MPRIS_NAME" "$MPRIS_OBJECT" org.mpris.MediaPlayer2.Quit >/dev/null
status="$(player_exit_status 20)"
[ "$status" = 0 ] || fail "Quit ended the player with status $status"
