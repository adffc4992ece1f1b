#!/usr/bin/env bash
# Runs a test program as the unprivileged user "nobody" when started as root (root reads
# every file, so permission cases need a user the kernel refuses); as itself otherwise.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
chown nobody "$home"
HOME="$home" setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
