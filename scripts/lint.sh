#!/usr/bin/env bash
# Checks our C++ before it is sent: the layout clang-format expects (.clang-format) and the
# fault-finding checks of clang-tidy (.clang-tidy), on every source and header of ours.
# Usage: lint.sh [build folder]; clang-tidy reads the build's compile commands (./build by
# default, configured here with the tests if it is not yet). Exit status 1 on any finding.
# Expects the packages of install-deps.sh (clang-format, clang-tidy).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${DISCAVO_BUILD_DIR:-$root/build}}"
cd "$root"
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: clang-format lays the lines above out otherwise (clang-format -i <file> applies it)" >&2
  status=1
fi

if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCAVO_BUILD_TESTS=ON >/dev/null
fi
# The generated sources (moc, resources) need to exist for the sources that include them.
cmake --build "$build" --target discavo_autogen >/dev/null 2>&1 || true
folders="$(git ls-files '*.cpp' | cut -d/ -f1 | sort -u | paste -sd'|')"
if ! run-clang-tidy -p "$build" -quiet -j "$(nproc)" "^$root/($folders)/" >"$build/clang-tidy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2 || tail -40 "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy found the above (whole log: $build/clang-tidy.log)" >&2
  status=1
fi
[ "$status" -ne 0 ] || echo "lint: clang-format and clang-tidy find nothing"
exit "$status"
