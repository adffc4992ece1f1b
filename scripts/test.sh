#!/usr/bin/env bash
# Installs what is missing, builds Discavo with its tests and runs every test; then builds
# it again under the sanitizers, runs every test there and fuzzes our own parsers
# (scripts/sanitize.sh). DISCAVO_SKIP_SANITIZE=1 leaves the second part out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# mark <what>: when each part ended, counted from the start, for the run's per-part times.
mark() { echo "test: $1 by $SECONDS s"; }
bash "$root/scripts/install-deps.sh" all
mark "packages checked"
# -g1: a failing test's stack needs line tables only, and full debug info costs a quarter of
# each of the program's own files' compile.
bash "$root/scripts/build.sh" -DDISCAVO_BUILD_TESTS=ON -DDISCAVO_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
mark "build made"

sanitize=1
[ "${DISCAVO_SKIP_SANITIZE:-0}" != 1 ] || sanitize=0
asan_log="${DISCAVO_ASAN_BUILD_DIR:-$root/build-asan}.log"
if [ "$sanitize" = 1 ]; then
  # The ordinary tests spend most of their time waiting on real-time playback, X servers
  # and sound servers: the sanitizer build uses the idle cores meanwhile, at the lowest
  # priority so that it never takes a core from a test. Its output follows the tests'.
  mkdir -p "$(dirname "$asan_log")"
  nice -n 19 bash "$root/scripts/sanitize.sh" --build-only >"$asan_log" 2>&1 &
  asan_build=$!
fi

status=0
build="${DISCAVO_BUILD_DIR:-$root/build}"
bash "$root/scripts/run-tests.sh" "$build" "$@" || status=$?
mark "tests run"

# The last words of the command: every end-to-end retry, named, so that none goes unseen.
retried_summary() {
  [ -s "$build/Testing/retried.txt" ] || return 0
  echo "test: end-to-end tests that needed a retry (each a fault to find):" >&2
  sed 's/^/  /' "$build/Testing/retried.txt" >&2
}

if [ "$sanitize" = 1 ]; then
  echo "test: the sanitizer build, made while the tests ran (log: $asan_log):"
  if ! wait "$asan_build"; then
    tail -60 "$asan_log" >&2
    echo "test: the sanitizer build failed" >&2
    retried_summary
    exit 1
  fi
  tail -1 "$asan_log"
  mark "sanitizer build made"
  bash "$root/scripts/sanitize.sh" --tests-only "$@" || status=$?
  mark "sanitizer tests and fuzzing run"
fi
retried_summary
exit "$status"
