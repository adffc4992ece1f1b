#!/usr/bin/env bash
# Installs what is missing, builds Discavo with its tests and runs every test; then builds
# it again under the sanitizers, runs every test there and fuzzes our own parsers
# (scripts/sanitize.sh). DISCAVO_SKIP_SANITIZE=1 leaves the second part out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" all
bash "$root/scripts/build.sh" -DDISCAVO_BUILD_TESTS=ON
bash "$root/scripts/run-tests.sh" "${DISCAVO_BUILD_DIR:-$root/build}" "$@"
if [ "${DISCAVO_SKIP_SANITIZE:-0}" != 1 ]; then
  bash "$root/scripts/sanitize.sh" "$@"
fi
