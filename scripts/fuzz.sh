#!/usr/bin/env bash
# Runs every libFuzzer target of a clang build made with -DDISCAVO_BUILD_FUZZ=ON (the
# sanitizer build of sanitize.sh) for a bounded time, from its committed seed corpus.
# A crash leaves its input in the build folder's fuzz-findings/<target>/; copy it into
# tests/fuzz/corpus/<target>/regression-<what> so the ordinary test run replays it.
# Usage: fuzz.sh <build folder> [seconds per target, default $DISCAVO_FUZZ_SECONDS or 20]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: fuzz.sh <build folder> [seconds]}"
seconds="${2:-${DISCAVO_FUZZ_SECONDS:-20}}"
# shellcheck source=sanitizers/options.sh
source "$root/scripts/sanitizers/options.sh"
# The fuzz targets load no GLib plugins to suppress: the fast unwinder runs them ten times faster.
export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"

status=0
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  program="$build/tests/fuzz/fuzz_$target"
  findings="$build/fuzz-findings/$target"
  work="$build/fuzz-corpus/$target" # what the fuzzer learns; seeds stay untouched
  mkdir -p "$findings" "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! "$program" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$seeds" 2>"$build/fuzz-$target.log"; then
    echo "fuzz: $target FAILED; input in $findings, log in $build/fuzz-$target.log" >&2
    tail -40 "$build/fuzz-$target.log" >&2
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz-$target.log" | sed "s/^/fuzz: $target /"
done
exit $status
