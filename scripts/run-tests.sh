#!/usr/bin/env bash
# Runs the test suite of a build folder: every test but the end-to-end ones once, then the
# end-to-end ones, which alone get one more try. They drive real X servers, window managers
# and sound servers, each in namespaces of its own, and a retry is a safety net only: each one
# is printed with the test's name and the output of its failed run (also kept in
# <build>/Testing/e2e-retries.log), since a test that passes only on retry is a fault to find.
# Any other test that fails once fails the run.
set -euo pipefail
build="$1"
shift
status=0
ctest --test-dir "$build" --output-on-failure -j2 -LE e2e "$@" || status=$?

# failed_run <test>: the output of the test's last run, from CTest's log of that run.
failed_run() {
  awk -v name="$1" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " name "$" { inside = 1 }
    inside { print }
    inside && $0 ~ "^\"" name "\" end time:" { exit }
  ' "$build/Testing/Temporary/LastTest.log"
}

retries="$build/Testing/e2e-retries.log"
rm -f -- "$retries"
if ! ctest --test-dir "$build" --output-on-failure -j2 -L e2e "$@"; then
  while IFS=: read -r _ name; do
    {
      echo "run-tests: RETRY of $name, which failed its first run:"
      failed_run "$name" | sed 's/^/  | /'
    } | tee -a "$retries" >&2
  done <"$build/Testing/Temporary/LastTestsFailed.log"
  ctest --test-dir "$build" --output-on-failure -j2 -L e2e --rerun-failed "$@" || status=1
fi
exit "$status"
