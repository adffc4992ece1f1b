#!/usr/bin/env bash
# Builds the media and desktop tests with clang under ThreadSanitizer into ./build-tsan (or
# $DISCAVO_TSAN_BUILD_DIR) and runs them: the device layer's GUI-thread control against
# GStreamer's streaming threads, and the media controls on the session bus.
# Expects the packages of install-deps.sh. Not part of scripts/test.sh: a third build would
# make the test command too slow for a fresh machine; run it after changing threads.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DISCAVO_TSAN_BUILD_DIR:-$root/build-tsan}"
flags="-fsanitize=thread -fno-omit-frame-pointer"
# -g1 below: line tables are all that a report's stacks need.

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DDISCAVO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target media_tests gst_leaks_test \
  test_desktop_command_line test_desktop_window test_desktop_types

here="$root/scripts/sanitizers"
# halt_on_error=0: one run lists every race; ctest fails each case that had one (exitcode).
export TSAN_OPTIONS="suppressions=$here/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=0:exitcode=66:second_deadlock_stack=1:history_size=4"
export DISCAVO_TEST_TIME_SCALE=8
# The media controls' tests start a private session bus (QProcess): clang 14's ThreadSanitizer
# fails its own check in fork() from a process with Qt's threads, so they stay out.
ctest --test-dir "$build" --output-on-failure -j2 -L '^(media|desktop)$' -E '^MprisTest\.' "$@"
