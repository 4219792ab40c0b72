#!/usr/bin/env bash
# Sets everything up, builds, and runs Railmate against the bundled game-server simulator with the
# demo account: the windows when a display is available, otherwise the headless front-end.
# Extra arguments go to railmate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RAILMATE_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --target railmate railmate-sim
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/bin/railmate" --demo "$@"
fi
echo "demo.sh: no display; running the headless demo (railmate --headless --demo)" >&2
exec "$build/bin/railmate" --headless --demo "$@"
