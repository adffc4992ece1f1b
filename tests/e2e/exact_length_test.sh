#!/usr/bin/env bash
# A VBR MP3 without a header whose first 3 s are silence (its first frames 32 kbit/s, the rest
# over 200): a length worked out from the start's bit rate is minutes long. Named on the
# command line, it plays with its exact length in the length labels from the start, read
# through the accessibility bus as a screen reader reads them.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
with_session_bus "$@"
desktop_begin "$@"
start_accessibility
start_openbox

mp3="$E2E_WORK/silent-start.mp3"
gst-launch-1.0 -q concat name=c ! audioconvert ! lamemp3enc target=quality quality=2 ! filesink location="$mp3" \
  audiotestsrc wave=silence num-buffers=30 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c. \
  audiotestsrc wave=white-noise num-buffers=270 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c. \
  >/dev/null || fail "could not encode $mp3"

MAIN_TITLE_PATTERN='^(Velumo|已打开文件:|正在播放文件:)'
start_player "$mp3"
caption="正在播放文件:silent-start.mp3..."
wait_until 30 "the titles to name the playing file" a11y_window_shown "$caption"
texts="$(a11y texts "$caption")"
echo "$texts" >"$E2E_WORK/main_texts.txt"
screenshot playing
# The hours, minutes and seconds labels follow their captions in the window's order.
length="$(awk -F'\t' '$1 == "label" { print $2 }' <<<"$texts" | tr '\n' ' ')"
grep -qF -- "媒体文件长度: 0 时 0 分 30 秒" <<<"$length" \
  || fail "the length labels read \"$length\", not 0 h 0 min 30 s (texts in $E2E_WORK/main_texts.txt)"
