#!/usr/bin/env bash
# Sets everything up, builds, runs every test suite, then the short reliability runs: each fuzz
# target for a minute (all at once, scripts/fuzz.sh 60) and three minutes of chaos
# (scripts/chaos.sh 3). Every phase runs even when one before it failed; the last lines say how
# each went, the test suites' own closing line among them, and the exit is 1 when any failed.
# The long forms of the reliability runs are separate commands (see README).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RAILMATE_BUILD_DIR:-$root/build}
started=$SECONDS
summary=()
failed=0

# phase NAME COMMAND...: runs the command, keeps how it went and how long it took.
phase() {
  local name=$1 begin=$SECONDS status=0
  shift
  echo "test: $name..."
  "$@" || status=$?
  local verdict="ok"
  ((status == 0)) || { verdict="FAILED (exit $status)"; failed=1; }
  summary+=("test: $name $verdict in $((SECONDS - begin)) s")
  echo "${summary[-1]}"
  return 0
}

suites() (
  cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" | tee "$build/ctest.log"
)

phase setup bash "$root/scripts/setup.sh"
phase build bash "$root/scripts/build.sh"
phase ctest suites
phase "fuzz (each target 60 s)" bash "$root/scripts/fuzz.sh" 60
phase "chaos (3 minutes)" bash "$root/scripts/chaos.sh" 3

echo
printf '%s\n' "${summary[@]}"
grep -E 'tests passed|Total Test time' "$build/ctest.log" 2>/dev/null || echo "test: the test suites gave no closing line"
if ((failed)); then
  echo "test: FAILED after $((SECONDS - started)) s"
  exit 1
fi
echo "test: all passed in $((SECONDS - started)) s"
