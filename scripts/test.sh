#!/usr/bin/env bash
# Installs what is missing, builds Discavo with its tests and runs every test; then builds
# it again under the sanitizers, runs every test there and fuzzes our own parsers
# (scripts/sanitize.sh). DISCAVO_SKIP_SANITIZE=1 leaves the second part out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" all
bash "$root/scripts/build.sh" -DDISCAVO_BUILD_TESTS=ON
# A test that fails is run once more: the end-to-end tests share the machine's X servers
# and have failed alone, rarely, for reasons outside the program; a real fault fails twice.
ctest --test-dir "${DISCAVO_BUILD_DIR:-$root/build}" --output-on-failure -j2 --repeat until-pass:2 "$@"
if [ "${DISCAVO_SKIP_SANITIZE:-0}" != 1 ]; then
  bash "$root/scripts/sanitize.sh" "$@"
fi
