#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack and checks it: its control fields,
# that it ships exactly the installed files, and that its dependencies name every package the
# program needs at run time, both the libraries it links and what it loads by name.
# Usage: check-package.sh <build folder> [output folder]
set -euo pipefail
build="$(cd "$1" && pwd)"
out="${2:-$build/package-check}"
rm -rf -- "$out"
mkdir -p -- "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  fail "cpack could not build the package"
fi
shopt -s nullglob
debs=("$out"/discavo_*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "expected one package in $out, found ${#debs[@]}"
deb="${debs[0]}"
echo "package: $deb"
dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = discavo ] || fail "package name is $(field Package)"
[ "$(field Version)" = 1.0.0.0 ] || fail "version is $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is $(field Architecture)"

# Names in Depends, without version constraints; alternatives count as named.
mapfile -t depends < <(field Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -v '^$')
named() { printf '%s\n' "${depends[@]}" | grep -qxF -- "$1"; }
# The named packages' own Depends, read once for all of them.
mapfile -t pulled < <(dpkg-query -W -f='${Depends}\n' "${depends[@]}" 2>/dev/null | tr ',|' '\n\n' \
  | sed -E 's/\(.*\)//; s/:.*//; s/[[:space:]]//g' | grep -v '^$' || true)
# Named, or pulled in by a named package's own Depends: a library's shlibs may name a package
# that only depends on the one holding the file (libtag1v5 on libtag1v5-vanilla).
named_or_pulled() {
  named "$1" || printf '%s\n' "${pulled[@]}" | grep -qxF -- "$1"
}

for package in qt6-qpa-plugins qt6-translations-l10n \
               gstreamer1.0-plugins-base gstreamer1.0-alsa gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
               gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio \
               libfluidsynth3 timgm6mb-soundfont fonts-arphic-gbsn00lp fonts-arphic-gkai00mp; do
  named "$package" || fail "Depends does not name $package"
done

root="$out/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/discavo" ] || fail "no executable /usr/bin/discavo"
file -b "$root/usr/bin/discavo" | grep -q ', stripped' || fail "/usr/bin/discavo is not stripped"

# Every library the program links comes from a package that Depends names.
mapfile -t needed < <(readelf -d "$root/usr/bin/discavo" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ "${#needed[@]}" -gt 0 ] || fail "no linked libraries found"
# One look-up for all of them: each dpkg -S reads every installed package's file list.
mapfile -t owned < <(dpkg -S "${needed[@]/#/*/}" 2>/dev/null || true)
for soname in "${needed[@]}"; do
  owners="$(printf '%s\n' "${owned[@]}" | awk -v file="/$soname" 'substr($0, length($0) - length(file) + 1) == file' \
    | cut -d: -f1 | sort -u)"
  [ -n "$owners" ] || fail "no installed package holds $soname"
  found=""
  while read -r owner; do
    if named_or_pulled "$owner"; then found="$owner"; fi
  done <<<"$owners"
  [ -n "$found" ] || fail "$soname comes from $(echo "$owners" | tr '\n' ' ')which Depends does not name"
done

# The media controls are linked, so Depends carries the D-Bus library of Qt (through shlibdeps).
printf '%s\n' "${needed[@]}" | grep -qxF libQt6DBus.so.6 || fail "the program does not link Qt's D-Bus library"
named libqt6dbus6 || fail "Depends does not name libqt6dbus6"

# File managers offer the player for what it plays: the entry takes a file, and the desktop
# database built from it maps each of its types to it. Debian rebuilds that database through
# desktop-file-utils' trigger on /usr/share/applications when a package installs an entry
# there, so the package needs no maintainer script of its own for it.
entry="$root/usr/share/applications/discavo.desktop"
grep -qxF 'Exec=discavo %f' "$entry" || fail "the desktop entry's Exec does not take a file"
update-desktop-database "$root/usr/share/applications"
types="$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | grep -v '^$')"
[ -n "$types" ] || fail "the desktop entry offers no MIME types"
while read -r type; do
  grep -qxE "${type//+/\\+}=(.*;)?discavo\.desktop;.*" "$root/usr/share/applications/mimeinfo.cache" \
    || fail "the desktop database does not offer the player for $type"
done <<<"$types"
rm -f -- "$root/usr/share/applications/mimeinfo.cache"

# The files shipped are exactly the installed ones: nothing missing, nothing stray.
expected="$out/expected_files"
{
  echo ./usr/bin/discavo
  echo ./usr/share/applications/discavo.desktop
  echo ./usr/share/metainfo/io.github.discavo.Discavo.metainfo.xml
  for size in 16 32 48 64 128; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/discavo.png"
  done
} | sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$out/shipped_files"
if ! diff -u "$expected" "$out/shipped_files"; then
  fail "the package's files differ from the expected list"
fi
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $2 != "root/root" { bad = 1; print } END { exit bad }' \
  || fail "files not owned by root"

# Every dependency is known to the package system and installable from here.
if ! apt-get install --simulate --no-install-recommends "$deb" >"$out/apt-simulate.log" 2>&1; then
  cat "$out/apt-simulate.log" >&2
  fail "apt cannot satisfy the package's dependencies"
fi
echo "package complete: ${#needed[@]} linked libraries covered, $(wc -l <"$expected") files"
