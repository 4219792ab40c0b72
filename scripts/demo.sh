#!/usr/bin/env bash
# Sets everything up, builds, and runs Railmate's headless front-end against the bundled
# game-server simulator with the demo account. Extra arguments go to railmate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RAILMATE_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --target railmate railmate-sim
exec "$build/bin/railmate" --headless --demo "$@"
