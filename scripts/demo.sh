#!/usr/bin/env bash
# Sets everything up, builds, starts the bundled game-server simulator and runs Railmate's
# headless front-end against it with the demo account. Extra arguments go to railmate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RAILMATE_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --target railmate railmate-sim

workdir=$(mktemp -d)
sim_log="$workdir/sim.log"
"$build/sim/railmate-sim" >"$sim_log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT

for _ in $(seq 100); do
  if curl -s -o /dev/null "http://127.0.0.1:17641/maker/version"; then break; fi
  if ! kill -0 "$sim_pid" 2>/dev/null; then cat "$sim_log" >&2; exit 1; fi
  sleep 0.1
done

# A fresh settings file: the defaults point at the simulator on loopback.
RAILMATE_PASSWORD=${RAILMATE_PASSWORD:-railmate} \
  "$build/src/app/railmate" --headless --qq "${RAILMATE_QQ:-10001}" --config "$workdir/train_config.ini" "$@"
