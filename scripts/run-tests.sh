#!/usr/bin/env bash
# Runs the test suite of a build folder: every test but the end-to-end ones once, then the
# end-to-end ones, which alone get one more try. They drive real X servers, window managers
# and sound servers on a shared machine, and have failed alone, rarely, for reasons outside
# the program; a real fault fails twice. Any other test that fails once is a fault to find.
set -euo pipefail
build="$1"
shift
status=0
ctest --test-dir "$build" --output-on-failure -j2 -LE e2e "$@" || status=$?

if ! ctest --test-dir "$build" --output-on-failure -j2 -L e2e "$@"; then
  echo "run-tests: retrying the end-to-end tests that failed:" >&2
  sed 's/^/  /' "$build/Testing/Temporary/LastTestsFailed.log" >&2
  ctest --test-dir "$build" --output-on-failure -j2 -L e2e --rerun-failed "$@" || status=1
fi
exit "$status"
