#!/usr/bin/env bash
# Dependencies point one way: app -> desktop -> mainwindow/about -> controls, media -> media/mci,
# and media and media/mci -> media/file_names; media/tags -> the readers of media/mci/formats;
# inside media/mci the readers, the engine and the CD drive know nothing of each other, and only
# devices/ brings them together.
# Fails, naming the line, when a folder includes a header from a layer it must not know
# (a layer is a path prefix, or an extended regular expression for a header's whole path).
# Nothing includes app/, the entry; it may include every layer but the device layer.
set -euo pipefail
root="$1"

# folder:layers it must not include (path prefixes of the #include "..." form)
rules=(
  "controls:about mainwindow media app desktop"
  "media:about mainwindow controls app desktop"
  "about:mainwindow media app desktop"
  "mainwindow:media/mci app desktop"
  "desktop:media/mci app"
  "app:media/mci"
  "media/file_names:media/mci media/[a-z_]+\\.h"
  "media/tags:media/mci/engine media/mci/devices media/mci/cd media/[a-z_]+\\.h"
  "media/mci:media/[a-z_]+\\.h"
  "media/mci/formats:media/mci/engine media/mci/devices media/mci/cd"
  "media/mci/engine:media/mci/devices media/mci/formats media/mci/cd"
  "media/mci/cd:media/mci/devices media/mci/engine media/mci/formats"
)

status=0
for rule in "${rules[@]}"; do
  folder="${rule%%:*}"
  [ -d "$root/$folder" ] || continue
  for layer in ${rule#*:}; do
    if hits=$(grep -rnE --include='*.cpp' --include='*.h' "^#include \"$layer(/|\")" "$root/$folder"); then
      echo "$folder/ must not include $layer/:" >&2
      echo "${hits//$root\//}" >&2
      status=1
    fi
  done
done
# The entry is the top: no folder of the program includes it (tests and benchmarks drive it).
for dir in "$root"/*/; do
  folder="$(basename "$dir")"
  case "$folder" in app | tests | bench | build*) continue ;; esac
  if hits=$(grep -rnE --include='*.cpp' --include='*.h' '^#include "app/' "$dir"); then
    echo "$folder/ must not include app/:" >&2
    echo "${hits//$root\//}" >&2
    status=1
  fi
done
exit "$status"
