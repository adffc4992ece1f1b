#!/usr/bin/env bash
# A Chinese session (zh_CN.UTF-8, a window manager): the open dialog's own labels and buttons,
# read through the accessibility bus as a screen reader reads them, are Chinese; a file with a
# Chinese name chosen in it and accepted with its Chinese accept button plays to its end.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/desktop_lib.sh"
with_session_bus "$@"
desktop_begin "$@"
locale -a | grep -qix 'zh_CN.utf8' || fail "the zh_CN.UTF-8 locale is not generated (scripts/install-deps.sh does it)"
start_accessibility
start_openbox
E2E_PLAYER_ENV=(LANG=zh_CN.UTF-8 LANGUAGE=zh_CN LC_ALL=zh_CN.UTF-8)
start_player
wait_until 10 "the idle caption" titles_are "Velumo"

cp -- "$(make_wav tone 2)" "$E2E_WORK/乐曲.wav"
press_tool_button "$SELECT_FILE"
wait_for_window "打开媒体文件"
wait_until 30 "the open dialog on the accessibility bus" a11y_window_shown "打开媒体文件"
screenshot open_dialog
texts="$(a11y texts "打开媒体文件")"
echo "$texts" >"$E2E_WORK/open_dialog_texts.txt"

# Qt's own English texts, which a Chinese session must not show; and the Chinese that
# Qt's catalogue has for the name box's label and the two buttons.
while IFS=$'\t' read -r role english; do
  ! grep -qxF -- "$role"$'\t'"$english" <<<"$texts" \
    || fail "the open dialog shows the $role \"$english\" in a Chinese session (texts in $E2E_WORK/open_dialog_texts.txt)"
done <<'TABLE'
label	Look in:
label	File name:
label	Files of type:
push button	Open
push button	Cancel
TABLE
for chinese in "文件名称(N)：" "打开(O)" "取消"; do
  grep -qF -- "$chinese" <<<"$texts" \
    || fail "the open dialog has no \"$chinese\" (texts in $E2E_WORK/open_dialog_texts.txt)"
done

wait_until 10 "the open dialog's name box" a11y type "打开媒体文件" "$E2E_WORK/乐曲.wav"
a11y_press "打开媒体文件" "打开(O)"
wait_until 30 "the open dialog to close" no_shown_window "打开媒体文件"
press_tool_button "$PLAY"
wait_until 10 "the titles to name the playing file" titles_are "正在播放文件:乐曲.wav..."
wait_until 30 "the titles to return at the end" titles_are "Velumo"
[ ! -e "$E2E_WORK/player.status" ] || fail "the player ended"
