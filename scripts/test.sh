#!/usr/bin/env bash
# Installs what is missing, builds Discavo with its tests and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" all
bash "$root/scripts/build.sh" -DDISCAVO_BUILD_TESTS=ON
ctest --test-dir "${DISCAVO_BUILD_DIR:-$root/build}" --output-on-failure -j2 "$@"
