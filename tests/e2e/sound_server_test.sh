#!/usr/bin/env bash
# Through a private PulseAudio: a PCM WAV, IMA and MS ADPCM WAVs and a MIDI song, each chosen in the
# open dialog and played with "播放文件", reach the sound server as the file's own decode, for
# as long as the file lasts, and the caption returns to "Velumo" at the end.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
desktop_begin "$@"
start_pulseaudio
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

# How close the recording must come to the reference:
# - WAV: the median over 100 ms pieces of the sample-by-sample correlation with the reference
#   (sox's decode, resampled to 44.1 kHz). Two faithful decoders and resamplers agree to well
#   above 0.99; a wrong rate, channel mix, decode or silence falls far below 0.9.
# - MIDI: the correlation of the loudness in 10 ms steps with the FluidSynth command line's
#   rendering with the same soundfont. Reverb and chorus differ between two synthesiser runs
#   sample by sample but not in loudness; another song or tempo scores well below 0.8.
# How long it sounds, from the first to the last sound above a floor, may differ from the
# expected length by a quarter of a second at most: faithful playback agrees within 20 ms, a
# sound server under load may insert a short gap, and a truncated, doubled or wrong-rate
# playback is off by far more. A WAV lasts as long as its decode; a song ends with its last
# event, which cuts the release and reverb tails that the command line's rendering goes on with.
check_playback() {
  local file="$1" mode="$2" threshold="$3" seconds="${4:-}" name
  name="$(basename "$file")"
  choose_file "$file"
  start_recording "$E2E_WORK/$name.recorded.raw"
  press_tool_button "$PLAY"
  wait_until 10 "the titles to name $name" titles_are "正在播放文件:$name..."
  wait_until 60 "the titles to return after $name" titles_are "Velumo"
  sleep 1 # what the server still holds in its buffers reaches the monitor
  stop_recording
  decode_reference "$file" "$E2E_WORK/$name.reference.raw"
  local figures
  figures="$(/usr/bin/python3 "$E2E_DIR/compare_audio.py" "$E2E_WORK/$name.recorded.raw" "$E2E_WORK/$name.reference.raw" 44100 "$mode")"
  echo "$name: $(tr '\n' ' ' <<<"$figures")"
  local correlation recorded
  correlation="$(sed -n 's/^correlation=//p' <<<"$figures")"
  recorded="$(sed -n 's/^recorded_seconds=//p' <<<"$figures")"
  [ -n "$seconds" ] || seconds="$(sed -n 's/^reference_seconds=//p' <<<"$figures")"
  awk -v c="$correlation" -v t="$threshold" 'BEGIN { exit !(c >= t) }' \
    || fail "$name: the recording correlates $correlation with the file's decode, expected at least $threshold"
  awk -v a="$recorded" -v b="$seconds" 'BEGIN { d = a - b; exit !(d <= 0.25 && d >= -0.25) }' \
    || fail "$name: the recording sounds for ${recorded}s, expected ${seconds}s"
}

check_playback "$(make_tone pcm 3 44100 2 signed-integer)" waveform 0.9
check_playback "$(make_tone ima_adpcm 3 22050 1 ima-adpcm)" waveform 0.9
check_playback "$(make_tone ms_adpcm 2 11025 2 ms-adpcm)" waveform 0.9
make_midi song 4
check_playback "$SONG" envelope 0.8 "$SONG_SECONDS"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
