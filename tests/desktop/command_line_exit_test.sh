#!/usr/bin/env bash
# The built player answers --help, --version and unknown options as command-line programs do,
# and needs no display for them: it ends before any window exists.
# Usage: command_line_exit_test.sh <player>
set -euo pipefail
player="$1"
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run <args...>: sets STATUS, OUT, ERR; no display, no bus.
run() {
  STATUS=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
    "$player" "$@" >"$work/out" 2>"$work/err" </dev/null || STATUS=$?
  OUT="$(cat "$work/out")"
  ERR="$(cat "$work/err")"
}

run --help
[ "$STATUS" = 0 ] || fail "--help ended with $STATUS: $ERR"
grep -q '^Usage: .*discavo \[options\] \[file\]$' "$work/out" || fail "--help printed: $OUT"
grep -q -- '--version' "$work/out" || fail "--help does not list --version"
! grep -q -- '--help-all' "$work/out" || fail "--help offers --help-all, whose Qt options the player refuses"
[ -z "$ERR" ] || fail "--help wrote to standard error: $ERR"

run --version
[ "$STATUS" = 0 ] || fail "--version ended with $STATUS"
[ "$OUT" = "discavo 1.0.0.0" ] || fail "--version printed: $OUT"

for bad in --fullscreen --help-all -x "--loop=1" "-platform offscreen" "a.wav b.wav" "http://example.com/a.mp3"; do
  # shellcheck disable=SC2086  # each case is split into its arguments on purpose
  run $bad
  [ "$STATUS" = 2 ] || fail "'$bad' ended with $STATUS, expected 2"
  [ -z "$OUT" ] || fail "'$bad' wrote to standard output: $OUT"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "'$bad' did not give one line: $ERR"
  [[ "$ERR" == discavo:\ * ]] || fail "'$bad' gave: $ERR"
done
echo "command line answers right"
