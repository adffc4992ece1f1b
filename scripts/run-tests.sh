#!/usr/bin/env bash
# Runs the test suite of a build folder in one CTest run, then the end-to-end tests that
# failed, which alone get one more try. They drive real X servers, window managers and sound
# servers, each in namespaces of its own, and a retry is a safety net only: each one is printed
# with the test's name and the output of its failed run (also kept in
# <build>/Testing/e2e-retries.log), and named again in the closing summary
# (<build>/Testing/retried.txt), since a test that passes only on retry is a fault to find.
# Any other test that fails once fails the run.
# As many run at once as there are cores: twice as many took no less time on a loaded two-core
# machine, and a first open under that load outlasted the end-to-end tests' bounds. A test that
# keeps more than one core busy says so (PROCESSORS); some hold a lock of their own (RESOURCE_LOCK).
# DISCAVO_TEST_JOBS sets how many.
set -euo pipefail
build="$1"
shift
jobs="${DISCAVO_TEST_JOBS:-$(nproc)}"
failed_log="$build/Testing/Temporary/LastTestsFailed.log"
retries="$build/Testing/e2e-retries.log"
summary="$build/Testing/retried.txt"
rm -f -- "$retries" "$summary" "$failed_log"

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" || status=$?
[ "$status" -ne 0 ] || exit 0

# failed_run <test>: the output of the test's last run, from CTest's log of that run.
failed_run() {
  awk -v name="$1" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " name "$" { inside = 1 }
    inside { print }
    inside && $0 ~ "^\"" name "\" end time:" { exit }
  ' "$build/Testing/Temporary/LastTest.log"
}

# The failed tests, "<number>:<name>" a line; none listed means CTest itself failed.
e2e=() others=()
if [ -s "$failed_log" ]; then
  while IFS=: read -r _ name; do
    case "$name" in
      e2e_*) e2e+=("$name") ;;
      *) others+=("$name") ;;
    esac
  done <"$failed_log"
fi
[ "${#e2e[@]}" -gt 0 ] || exit "$status"

for name in "${e2e[@]}"; do
  {
    echo "run-tests: RETRY of $name, which failed its first run:"
    failed_run "$name" | sed 's/^/  | /'
  } | tee -a "$retries" >&2
done
# Exact names: CTest's --rerun-failed would take every failed test, not the end-to-end ones.
pattern="^($(printf '%s|' "${e2e[@]}" | sed 's/[][\.*^$+?(){}]/\\&/g; s/|$//'))\$"
retry_status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" -R "$pattern" || retry_status=$?

# What each retry came to, for the closing summary.
again=()
if [ "$retry_status" -ne 0 ] && [ -s "$failed_log" ]; then
  while IFS=: read -r _ name; do again+=("$name"); done <"$failed_log"
fi
for name in "${e2e[@]}"; do
  if [[ " ${again[*]} " == *" $name "* ]]; then
    echo "$name: failed again on its retry"
  else
    echo "$name: passed on its retry (a fault to find; its first run is in $retries)"
  fi
done >"$summary"

echo "run-tests: ${#e2e[@]} end-to-end test(s) retried:" >&2
sed 's/^/  /' "$summary" >&2
[ "$retry_status" -eq 0 ] && [ "${#others[@]}" -eq 0 ] || exit 1
