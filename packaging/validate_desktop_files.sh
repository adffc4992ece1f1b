#!/usr/bin/env bash
# Installs a build folder into a scratch root and checks what a desktop finds there: the
# desktop entry, the AppStream metadata and the theme icons scaled from the program's icon.
# Usage: validate_desktop_files.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
source_icon="$(cd "$(dirname "$0")/.." && pwd)/resources/icons/MAINICON.png"
root="$build/packaging/validate_root"
rm -rf -- "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"
entry="$share/applications/discavo.desktop"
metainfo="$share/metainfo/io.github.discavo.Discavo.metainfo.xml"

fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$entry"
appstreamcli validate --no-net "$metainfo"
appstreamcli validate-tree --no-net "$root"

grep -qxF 'Comment=可播放各种媒体格式文件。' "$entry" || fail "desktop entry lacks the comment"
for type in audio/x-wav audio/midi audio/mpeg video/x-msvideo video/mpeg application/x-cue video/x-matroska \
  video/mp4 video/webm audio/x-ape audio/flac audio/x-wavpack; do
  grep -q "^MimeType=.*${type};" "$entry" || fail "desktop entry does not offer $type"
done
grep -qF '<release version="1.0.0.0"' "$metainfo" || fail "metadata lacks release 1.0.0.0"
grep -qF '<p>Beta Version 1.0.0.0</p>' "$metainfo" || fail "metadata lacks the version text"

# Each theme icon at a whole multiple of 32 is the program's icon, pixel for pixel: sampled
# back to 32×32 it equals it.
for size in 16 32 48 64 128; do
  icon="$share/icons/hicolor/${size}x${size}/apps/discavo.png"
  [ -f "$icon" ] || fail "missing $icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
  if (( size % 32 == 0 )); then
    convert "$icon" -filter point -resize 32x32 "PNG32:$root/sampled.png"
    differing="$(compare -metric AE "$source_icon" "$root/sampled.png" null: 2>&1 || true)"
    [ "$differing" = "0" ] || fail "$icon differs from the program's icon in $differing pixels"
  fi
done
echo "desktop files valid"
