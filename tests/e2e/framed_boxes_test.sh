#!/usr/bin/env bash
# Under a window manager that frames its windows (openbox on a 1280x800 screen): the main window,
# the "错误" box of a damaged film named on the command line and the About window open with
# their frames centred on the screen, within 2 pixels, the open dialog centred across and one
# third down it; the box's first line, "错误代码: 296 可能是打开的文件
# 类型或格式不符合要求!", narrower than half the screen, is not wrapped.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
desktop_begin "$@"
start_openbox
MAIN_TITLE_PATTERN='^(Velumo|已打开文件:|正在播放文件:)'

# Sets FRAME_X, FRAME_Y, FRAME_W, FRAME_H to the outer edges of the window manager's frame
# around a client window: its ancestor just below the root, with that window's X border.
read_frame() {
  local id="$1" tree parent root border
  while :; do
    tree="$(xwininfo -id "$id" -children)"
    root="$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
    parent="$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
    [ -n "$parent" ] || fail "no parent of window $id"
    [ "$parent" != "$root" ] || break
    id="$parent"
  done
  read_geometry "$id"
  border="$(xwininfo -id "$id" | sed -n 's/^ *Border width: *//p')"
  FRAME_X=$((GEO_X - border)) FRAME_Y=$((GEO_Y - border))
  FRAME_W=$((GEO_W + 2 * border)) FRAME_H=$((GEO_H + 2 * border))
}

# expect_framed_and_centred <window> <what>: a frame of the window manager is around the window
# (so there is one to centre), and its centre is within 2 pixels of the screen's.
expect_framed_and_centred() {
  read_geometry "$1"
  local client_h="$GEO_H"
  read_frame "$1"
  [ "$FRAME_H" -gt "$client_h" ] || fail "$2 has no frame of the window manager around it"
  # Twice the centre, so that an odd size needs no rounding.
  local x2=$((2 * FRAME_X + FRAME_W)) y2=$((2 * FRAME_Y + FRAME_H))
  echo "$2: frame ${FRAME_W}x${FRAME_H} at ($FRAME_X,$FRAME_Y), centre ($((x2 / 2)).$((x2 % 2 * 5)),$((y2 / 2)).$((y2 % 2 * 5)))"
  [ "$(((x2 - SCREEN_W) ** 2))" -le 16 ] && [ "$(((y2 - SCREEN_H) ** 2))" -le 16 ] \
    || fail "$2: frame ${FRAME_W}x${FRAME_H} at ($FRAME_X,$FRAME_Y) is not centred on the ${SCREEN_W}x${SCREEN_H} screen"
}

# expect_framed_third_down <window> <what>: framed, its frame centred across the screen and one
# third down it (the space above the frame half the space below), within 2 pixels.
expect_framed_third_down() {
  read_geometry "$1"
  local client_h="$GEO_H"
  read_frame "$1"
  [ "$FRAME_H" -gt "$client_h" ] || fail "$2 has no frame of the window manager around it"
  local x2=$((2 * FRAME_X + FRAME_W)) above=$((FRAME_Y)) below=$((SCREEN_H - FRAME_Y - FRAME_H))
  echo "$2: frame ${FRAME_W}x${FRAME_H} at ($FRAME_X,$FRAME_Y), $above above and $below below"
  [ "$(((x2 - SCREEN_W) ** 2))" -le 16 ] && [ "$(((2 * above - below) ** 2))" -le 36 ] \
    || fail "$2: frame ${FRAME_W}x${FRAME_H} at ($FRAME_X,$FRAME_Y) is not centred across and one third down the ${SCREEN_W}x${SCREEN_H} screen"
}

# Lines of text in a part of the last screenshot: runs of rows that hold dark pixels.
# text_lines <width>x<height>+<x>+<y>
text_lines() {
  convert "$SHOT" -crop "$1" +repage -colorspace Gray -threshold 50% -negate -scale '1x!' txt:- \
    | awk -F'[(),]' 'NR > 1 { dark = ($3 + 0 > 0); if (dark && !before) lines++; before = dark } END { print lines + 0 }'
}

# A damaged film named on the command line, as a file manager's "Open With" starts the player.
head -c 20000 /dev/urandom >"$E2E_WORK/damaged.avi"
start_player "$E2E_WORK/damaged.avi"
expect_framed_and_centred "$MAIN" "the main window"
wait_for_window "错误"
box="$WINDOW"
wait_until 10 "the error box to be the active window" is_active "$box"
expect_framed_and_centred "$box" "the error box"
# Its message, right of the stop icon (60 pixels wide, as damaged_file_test.sh finds it) and above
# the button row (the lowest 40 pixels): the two lines of the text and no more.
read_geometry "$box"
message_area="$((GEO_W - 60))x$((GEO_H - 40))+$((GEO_X + 60))+$GEO_Y"
# The window manager may activate the box a moment before Qt has drawn it; Qt draws it whole.
message_drawn() {
  screenshot error_box
  lines="$(text_lines "$message_area")"
  [ "$lines" -gt 0 ]
}
wait_until 10 "the error box's message to be drawn" message_drawn
[ "$lines" = 2 ] || fail "the error box shows its two lines of text in $lines (see $SHOT)"
xdotool key Return
wait_until 10 "Enter to close the error box" no_shown_window "错误"
wait_until 10 "the idle caption" titles_are "Velumo"

# The About window from each of its buttons: a new window each time, centred each time.
read_geometry "$MAIN"
MAIN_X="$GEO_X" MAIN_Y="$GEO_Y"
for how in text_button glyph_button; do
  if [ "$how" = text_button ]; then press 72 10; else press_tool_button 246; fi
  wait_for_window "关于本软件"
  about="$WINDOW"
  wait_until 10 "the About window to be the active window" is_active "$about"
  expect_framed_and_centred "$about" "the About window from the $how"
  screenshot "about_$how"
  xdotool key Return
  wait_until 10 "Enter to close the About window" no_shown_window "关于本软件"
done

# The open dialog: centred across the screen and one third down it, with its frame.
press_tool_button "$SELECT_FILE"
wait_for_window "打开媒体文件"
dialog="$WINDOW"
wait_until 10 "the open dialog to be the active window" is_active "$dialog"
expect_framed_third_down "$dialog" "the open dialog"
screenshot open_dialog
xdotool key Escape
wait_until 10 "Escape to close the open dialog" no_shown_window "打开媒体文件"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
