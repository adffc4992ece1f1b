#!/usr/bin/env bash
# A film's picture on a real X server, as a user sees it: drawn on an X window of its own
# inside the video window, scaled to the screen with its shape kept (black beside it), and
# drawn again where another window uncovered it while the film is paused.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
MAIN_TITLE_PATTERN='^(Velumo|已打开文件:|正在播放文件:)'
PAUSE=100

# Ten seconds of a red 4:3 picture, 320x240, without sound.
film="$E2E_WORK/red.avi"
gst-launch-1.0 -q videotestsrc num-buffers=250 pattern=red ! video/x-raw,width=320,height=240,framerate=25/1 \
  ! jpegenc ! avimux ! filesink location="$film" || fail "could not write red.avi"

# "r,g,b" of the last screenshot at a point of the screen.
screen_pixel() {
  convert "$SHOT" -format "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:
}
# Red as a JPEG keeps it: near 255,0,0.
is_red() { IFS=, read -r r g b <<<"$1" && [ "$r" -ge 200 ] && [ "$g" -le 60 ] && [ "$b" -le 60 ]; }
expect_red() {
  local at
  at="$(screen_pixel "$1" "$2")"
  is_red "$at" || fail "$3: screen pixel ($1,$2) is $at, expected red (see $SHOT)"
}
expect_black() {
  local at
  at="$(screen_pixel "$1" "$2")"
  [ "$at" = "0,0,0" ] || fail "$3: screen pixel ($1,$2) is $at, expected black (see $SHOT)"
}

# The shown window captioned "Discavo" (xdotool's search ignores case, and the program's
# hidden leader window is "discavo").
video_window() { shown_window Discavo; }
video_shown() { video_window >/dev/null; }

start_player "$film"
wait_until 20 "the video window" video_shown
VIDEO="$(video_window)"
read_geometry "$VIDEO"
[ "${GEO_W}x${GEO_H}" = "${SCREEN_W}x${SCREEN_H}" ] || fail "the video window is ${GEO_W}x${GEO_H}, not the screen"

# The picture's own X window: 4:3 at the screen's height, centred (1067x800 at 106,0).
surface="$(xwininfo -children -id "$VIDEO" | grep -E '^ +0x[0-9a-f]+ .*1067x800\+106\+0 ' || true)"
[ -n "$surface" ] || fail "no picture window of 1067x800 at +106+0 in the video window: $(xwininfo -children -id "$VIDEO")"

picture_is_scaled() {
  screenshot playing
  is_red "$(screen_pixel 110 400)" && is_red "$(screen_pixel 1168 400)" && is_red "$(screen_pixel 640 5)" \
    && is_red "$(screen_pixel 640 795)"
}
wait_until 10 "the red picture to fill 1067x800 at 106,0 (last screenshot $E2E_WORK/playing.png)" picture_is_scaled
expect_black 50 400 "left of the picture"
expect_black 1230 400 "right of the picture"

# Paused, with the main window raised over the picture and then lowered again: the picture
# is drawn again where the main window was.
xdotool windowraise "$MAIN"
press_tool_button "$PAUSE"
# Paused once the gauge stands still over more than one of the window's timer ticks.
gauge() { screenshot gauge && convert "$SHOT" -crop "300x8+$((MAIN_X + 20))+$((MAIN_Y + 97))" rgb:- | md5sum; }
gauge_stands() { local before; before="$(gauge)" && sleep 0.7 && [ "$(gauge)" = "$before" ]; }
wait_until 10 "the gauge to stand still (paused)" gauge_stands
screenshot covered
if is_red "$(screen_pixel "$((MAIN_X + 200))" "$((MAIN_Y + 80))")"; then
  fail "the main window was not raised over the picture (see $SHOT)"
fi
xdotool windowraise "$VIDEO"
uncovered() {
  screenshot uncovered
  is_red "$(screen_pixel "$((MAIN_X + 200))" "$((MAIN_Y + 80))")"
}
wait_until 10 "the picture to be drawn again where the main window was (last screenshot $E2E_WORK/uncovered.png)" uncovered
