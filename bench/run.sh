#!/usr/bin/env bash
# The one command: builds what the bench needs and measures the program beside its peers.
# Usage: bench/run.sh [--runs N] [--idle-seconds S] [--only paint,open,play,idle,cost]
# BUILD_DIR (default build-bench beside the repository) holds the build, of BUILD_TYPE
# (default RelWithDebInfo; start-up is measured on Release).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SOURCE="$(dirname "$HERE")"
BUILD_DIR="${BUILD_DIR:-$(dirname "$SOURCE")/build-bench}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"

"$HERE/install-peers.sh"
cmake -S "$SOURCE" -B "$BUILD_DIR" -G Ninja -DDISCAVO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build "$BUILD_DIR" -j2 --target discavo discavo_harness bare_window map_watch window_bench bench_files
exec python3 "$HERE/run.py" --build "$BUILD_DIR" "$@"
