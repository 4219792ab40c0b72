#!/usr/bin/env bash
# Sets everything up, builds, and runs every test suite. The fuzz targets (scripts/fuzz.sh) and
# the long runs (chaos, soak, kill: see README) are separate commands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "${RAILMATE_BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
