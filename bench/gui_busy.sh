#!/usr/bin/env bash
# The longest time the GUI thread is busy while the window opens a 10 s WAV, a 200 MB MP3
# without a header frame (3.6 hours at 128 kbit/s), a 10 s film in a folder of 5000 names
# with a 4 MB subtitle file beside it, and while the open dialog shows a folder of 5000 names
# (a tenth of them in GBK bytes) with its path typed; each with the page cache dropped (when
# this may drop it) and warm. The files are made here, never committed.
#   bench/gui_busy.sh [RUNS]   BUILD_DIR (default ../build-bench) holds the build; GUI_BUSY names
#                              another gui_busy to run instead (an older build, to compare);
#                              FILES keeps the made files in that folder for the next run;
#                              ONLY=film,wav measures those alone (wav, mp3, film, folder, qt-dlg)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD_DIR:-$here/../../build-bench}"
runs="${1:-3}"
program="${GUI_BUSY:-$build/bench/app/gui_busy}"
if [ -z "${GUI_BUSY:-}" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCAVO_BUILD_BENCH=ON >/dev/null
  nice cmake --build "$build" --target gui_busy >/dev/null
fi
work="${FILES:-$(mktemp -d)}"
mkdir -p "$work"
cleanup() {
  [ -n "${FILES:-}" ] || rm -rf "$work"
  [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

[ -s "$work/long.mp3" ] || {
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 10 sine 440 vol 0.3
# A CBR stream as most MP3 files are: no Xing, Info or VBRI frame; ten minutes repeated.
gst-launch-1.0 -q audiotestsrc num-buffers=25840 samplesperbuffer=1024 wave=pink-noise \
  ! audio/x-raw,rate=44100,channels=2 ! lamemp3enc target=bitrate bitrate=128 cbr=true \
  ! filesink location="$work/piece.mp3"
for _ in $(seq 21); do cat "$work/piece.mp3"; done >"$work/long.mp3"
mkdir "$work/names"
for i in $(seq 4500); do : >"$work/names/song $i.wav"; done
for i in $(seq 500); do : >"$work/names/$(printf '\xb8\xe8%d.wav' "$i")"; done # "歌<n>.wav" in GBK
}

[ -s "$work/film/film.srt" ] || {
mkdir -p "$work/film"
for i in $(seq 4500); do : >"$work/film/clip $i.avi"; done
for i in $(seq 498); do : >"$work/film/$(printf '\xc6\xac%d.avi' "$i")"; done # "片<n>.avi" in GBK
gst-launch-1.0 -q videotestsrc num-buffers=250 ! video/x-raw,width=320,height=240,framerate=25/1 \
  ! avenc_mpeg4 ! avimux name=mux ! filesink location="$work/film/film.avi" \
  audiotestsrc num-buffers=431 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
  ! lamemp3enc ! mux.
# A cue a second, each of a few lines, to 4 MB: far longer than a film, as large as any.
awk 'BEGIN { for (i = 0; i < 37000; i++) {
  printf "%d\r\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,800\r\n", i + 1, i / 3600, i / 60 % 60, i % 60,
    i / 3600, i / 60 % 60, i % 60
  printf "第%d句字幕 The subtitle line number %d, as long as a spoken line\r\n\r\n", i, i } }' \
  >"$work/film/film.srt"
}

display=":$((300 + RANDOM % 200))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 1
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; }
if drop_caches; then cold="cold"; else cold="cold (not dropped: not permitted)"; fi

echo "# $(date -u +%FT%TZ) $program ($(git -C "$here" rev-parse --short HEAD)) load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# $(du -m "$work/long.mp3" | cut -f1) MB MP3, $(du -k "$work/film/film.srt" | cut -f1) kB subtitles;" \
  "runs: $runs; max of gui_busy_ms over the runs, and each run"
measure() { # what, mode, path
  case ",${ONLY:-$1}," in *",$1,"*) ;; *) return 0 ;; esac
  for cache in "$cold" warm; do
    local values=()
    for _ in $(seq "$runs"); do
      [ "$cache" = warm ] || drop_caches || true
      values+=("$(DISPLAY="$display" QT_QPA_PLATFORM=xcb DISCAVO_TEST_AUDIO_SINK=fakesink \
        "$program" "$2" "$3" 2>/dev/null | sed -n 's/^gui_busy_ms //p')")
    done
    printf '%-8s %-5s max %7s ms   runs %s\n' "$1" "${cache%% *}" \
      "$(printf '%s\n' "${values[@]}" | sort -g | tail -1)" "${values[*]}"
  done
}
measure wav open "$work/tone.wav"
measure mp3 open "$work/long.mp3"
measure film open "$work/film/film.avi"
measure folder dialog "$work/names"
measure qt-dlg qt-dialog "$work/names" # Qt's own dialog in the same folder: the yardstick
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
