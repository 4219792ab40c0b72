#!/usr/bin/env bash
# Sets everything up, builds, and runs every test suite; then each fuzz target for a minute (two
# at a time) beside a three-minute chaos run. The long runs are separate commands: see README.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
(
  cd "${RAILMATE_BUILD_DIR:-$root/build}"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
)
bash "$root/scripts/chaos.sh" 3 &
chaos=$!
fuzz_status=0
bash "$root/scripts/fuzz.sh" 60 || fuzz_status=$?
chaos_status=0
wait "$chaos" || chaos_status=$?
((fuzz_status == 0 && chaos_status == 0))
