#!/usr/bin/env bash
# Runs every libFuzzer target of a clang build made with -DDISCAVO_BUILD_FUZZ=ON (the
# sanitizer build of sanitize.sh) for a bounded time, from its committed seed corpus.
# Each fuzzer runs on one core: as many run side by side as there are cores (or
# $DISCAVO_FUZZ_JOBS), each for its full time.
# A crash leaves its input in the build folder's fuzz-findings/<target>/; copy it into
# tests/fuzz/corpus/<target>/regression-<what> so the ordinary test run replays it.
# Usage: fuzz.sh <build folder> [seconds per target, default $DISCAVO_FUZZ_SECONDS or 20]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: fuzz.sh <build folder> [seconds]}"
seconds="${2:-${DISCAVO_FUZZ_SECONDS:-20}}"
jobs="${DISCAVO_FUZZ_JOBS:-$(nproc)}"
# shellcheck source=sanitizers/options.sh
source "$root/scripts/sanitizers/options.sh"
# The fuzz targets load no GLib plugins to suppress: the fast unwinder runs them ten times faster.
export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"

# fuzz_one <target>: fuzzes one target; its exit status goes to fuzz-<target>.status.
fuzz_one() {
  local target="$1"
  local findings="$build/fuzz-findings/$target"
  local work="$build/fuzz-corpus/$target" # what the fuzzer learns; seeds stay untouched
  mkdir -p "$findings" "$work"
  local status=0
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$root/tests/fuzz/corpus/$target/" \
    2>"$build/fuzz-$target.log" || status=$?
  echo "$status" >"$build/fuzz-$target.status"
}

targets=()
for seeds in "$root"/tests/fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz: $target for ${seconds}s"
  rm -f "$build/fuzz-$target.status"
  fuzz_one "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  if [ "$(cat "$build/fuzz-$target.status" 2>/dev/null || echo 1)" != 0 ]; then
    echo "fuzz: $target FAILED; input in $build/fuzz-findings/$target, log in $build/fuzz-$target.log" >&2
    tail -40 "$build/fuzz-$target.log" >&2
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz-$target.log" | sed "s/^/fuzz: $target /"
done
exit $status
