#!/usr/bin/env bash
# Checks our C++ before it is sent: the layout clang-format expects (.clang-format) and the
# fault-finding checks of clang-tidy (.clang-tidy), on every source and header of ours.
# Usage: lint.sh [lint folder]; clang-tidy reads the compile commands of a clang configuration
# of its own (./build-lint; nothing is compiled there but Qt's generated sources), since gcc's
# precompiled headers are unreadable to clang. Exit status 1 on any finding.
# Expects the packages of install-deps.sh (clang-format, clang-tidy).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-lint}"
cd "$root"
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: clang-format lays the lines above out otherwise (clang-format -i <file> applies it)" >&2
  status=1
fi

# Every optional part is configured, the picture generator too, so each source has its compile command.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DDISCAVO_BUILD_TESTS=ON -DDISCAVO_BUILD_FUZZ=ON -DDISCAVO_BUILD_BENCH=ON \
  -DDISCAVO_BUILD_PICTURE_GENERATOR=ON >/dev/null
# Qt's generated sources (moc, resources), which some of ours include.
mapfile -t generated < <(ninja -C "$build" -t targets all | grep -o '^[A-Za-z0-9_]*_autogen:' | tr -d : | sort -u)
ninja -C "$build" "${generated[@]}" >/dev/null
folders="$(git ls-files '*.cpp' | cut -d/ -f1 | sort -u | paste -sd'|')"
if ! run-clang-tidy -p "$build" -quiet -j "$(nproc)" "^$root/($folders)/" >"$build/clang-tidy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2 || tail -40 "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy found the above (whole log: $build/clang-tidy.log)" >&2
  status=1
fi
[ "$status" -ne 0 ] || echo "lint: clang-format and clang-tidy find nothing"
exit "$status"
