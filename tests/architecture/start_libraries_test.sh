#!/usr/bin/env bash
# The program starts without the libraries it loads at their first use (FluidSynth at the
# first MIDI open, libsndfile at the first WAV open, libcdio at the first CD command, libass at
# a film's first styled subtitle script): none of
# them may become a link-time dependency again, or it and all it pulls in load at every start.
# Usage: start_libraries_test.sh PROGRAM
set -euo pipefail
program="$1"
needed="$(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')"
[ -n "$needed" ] || { echo "no shared libraries read from $program" >&2; exit 1; }
status=0
for library in libfluidsynth libsndfile libcdio libass; do
  if grep -q "^$library\." <<<"$needed"; then
    echo "$program links $library, which it should load at its first use" >&2
    status=1
  fi
done
exit $status
