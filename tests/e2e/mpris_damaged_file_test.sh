#!/usr/bin/env bash
# Damaged files handed over the media controls (OpenUri), each while a good file plays: every
# one brings the "错误" dialog, as it does when chosen in the window; Enter closes it and the
# next good file plays.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
# The bus starts inside the test's own namespaces, which sourcing e2e_lib.sh made.
if [ -z "${DISCAVO_PRIVATE_BUS:-}" ]; then
  exec env DISCAVO_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
e2e_begin "$@"
source "$(dirname "$0")/mpris_lib.sh"

good="$(make_wav good 30)"
# Three kinds of damage the window's own dialog reports: a WAV of noise, an AVI whose chunks
# after the header are noise, and a MIDI file cut inside its first track.
head -c 3000 /dev/urandom >"$E2E_WORK/noise.wav"
(cd "$E2E_WORK" && gst-launch-1.0 -q videotestsrc num-buffers=50 ! video/x-raw,width=160,height=120 ! jpegenc \
   ! avimux ! filesink location=clip.avi) || fail "could not write clip.avi"
{ head -c 256 "$E2E_WORK/clip.avi"; head -c 20000 /dev/urandom; } >"$E2E_WORK/damaged.avi"
printf 'MThd\0\0\0\6\0\1\0\1\0\140MTrk\0\0\1\0\0\220' >"$E2E_WORK/cut.mid"

start_player
wait_until 10 "the idle caption" titles_are "Velumo"
wait_until 10 "the player's name on the bus" mpris_status_is Stopped

for damaged in noise.wav damaged.avi cut.mid; do
  mpris_open_uri "$good"
  wait_until 10 "the good file to play before $damaged" titles_are "正在播放文件:good.wav..."
  mpris_status_is Playing || fail "the good file plays, yet the status says otherwise"
  mpris_open_uri "$E2E_WORK/$damaged"
  wait_for_window "错误"
  xdotool key Return
  wait_until 10 "Enter to close the error dialog of $damaged" no_shown_window "错误"
  wait_until 10 "the idle caption after $damaged" titles_are "Velumo"
done
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
grep -q "discavo: MCI error" "$E2E_WORK/player.log" || fail "no error on standard error: $(cat "$E2E_WORK/player.log")"
