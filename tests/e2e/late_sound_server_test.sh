#!/usr/bin/env bash
# Started while no sound server answers (a login race, a sound server restarting), the player
# is handed a file over the media controls: a file that is sound only gets the "错误" dialog,
# never a silent run reported as playing. Then a private PulseAudio comes up at the address
# the player was given, and the next file handed over is heard in the recording of its sink.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
# The bus starts inside the test's own namespaces, which sourcing e2e_lib.sh made.
if [ -z "${DISCAVO_PRIVATE_BUS:-}" ]; then
  exec env DISCAVO_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/desktop_lib.sh"
desktop_begin "$@"
source "$(dirname "$0")/mpris_lib.sh"

# The address start_pulseaudio will serve, not yet there when the player starts; no fake
# output for tests either, so nothing answers at all.
E2E_PLAYER_ENV+=(PULSE_SERVER="unix:$E2E_WORK/pulse/native" PULSE_COOKIE="$E2E_WORK/pulse/cookie"
                 DISCAVO_TEST_AUDIO_SINK=)
tone="$(make_wav tone 3)"
start_player
wait_until 10 "the player's name on the bus" mpris_status_is Stopped

mpris_open_uri "$tone"
wait_until 20 "the error dialog for the file with no sound output" shown_window "错误"
mpris_status_is Stopped || fail "the media controls report playback with no sound output"
grep -q "MCI error 605: no sound server or sound card answers" "$E2E_WORK/player.log" ||
  fail "standard error does not say that no sound output answered"
xdotool key Return
wait_until 10 "the error dialog to close" no_shown_window "错误"

start_pulseaudio
start_recording "$E2E_WORK/recorded.raw"
mpris_open_uri "$tone"
wait_until 10 "the second file to play" titles_are "正在播放文件:tone.wav..."
wait_until 20 "the second file to end" titles_are "Velumo"
sleep 1 # what the server still holds in its buffers reaches the monitor
stop_recording

peak="$(/usr/bin/python3 -c '
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
print(max((abs(s) for s in samples), default=0))' "$E2E_WORK/recorded.raw")"
echo "recording peak: $peak of 32767"
# The tone is written at 0.8 of full scale; silence, or a stray click, stays far below this.
[ "$peak" -ge 8000 ] || fail "the file handed over after the sound server came up was not heard (peak $peak)"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
