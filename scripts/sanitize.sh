#!/usr/bin/env bash
# Builds Discavo with clang under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into ./build-asan (or $DISCAVO_ASAN_BUILD_DIR), runs the whole test suite
# there (each program's cases in a few shared processes), then runs every fuzz target for a
# bounded time (scripts/fuzz.sh).
# Usage: sanitize.sh [--build-only | --tests-only] [ctest arguments...]
# (scripts/test.sh builds while the ordinary tests run, then tests).
# Expects the packages of install-deps.sh; scripts/test.sh installs them first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DISCAVO_ASAN_BUILD_DIR:-$root/build-asan}"
step=all
case "${1:-}" in
  --build-only) step=build; shift ;;
  --tests-only) step=tests; shift ;;
esac

if [ "$step" != tests ]; then
  sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  # -g1: the sanitizers' reports need line tables only, and full debug info is a good part
  # of this build's time.
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
    -DDISCAVO_BUILD_TESTS=ON -DDISCAVO_TEST_SHARDS=ON -DDISCAVO_BUILD_FUZZ=ON -DDISCAVO_WERROR=ON >/dev/null
  cmake --build "$build" -j"$(nproc)"
fi
[ "$step" != build ] || exit 0

# shellcheck source=sanitizers/options.sh
source "$root/scripts/sanitizers/options.sh"
# The end-to-end tests already ran on the normal build; under the sanitizers their waits
# for the slowed-down windows time out, so they are left out here. So is the package check:
# the package that ships is the normal build's, checked there.
# Each test program's cases share a few processes here (DISCAVO_TEST_SHARDS above), which spend
# much of their time waiting on real-time playback: one more at once than there are cores
# keeps both busy (three on two cores took 137 s where two took 184 s, and four no less than
# three). DISCAVO_SANITIZE_TEST_JOBS sets how many.
jobs="${DISCAVO_SANITIZE_TEST_JOBS:-$(($(nproc) + 1))}"
started=$SECONDS
ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE 'e2e|packaging' "$@"
echo "sanitize: tests run in $((SECONDS - started)) s"
bash "$root/scripts/fuzz.sh" "$build"
