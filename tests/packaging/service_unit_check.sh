#!/bin/sh
# systemd-analyze verify of railmate@.service as an instance (QQ 10001), and the restart pause
# growing over failed runs. Exit 77 (skipped) where systemd is absent.
set -eu
unit=$1
pause=$2
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "systemd-analyze is not installed: the unit is not checked"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$unit" "$dir/railmate@10001.service"
# Only warnings about the unit itself count (a container without a running systemd adds its own
# notes about other units).
output=$(systemd-analyze verify --man=no "$dir/railmate@10001.service" 2>&1) || {
  echo "$output"
  exit 1
}
if echo "$output" | grep -q "railmate@"; then
  echo "$output"
  exit 1
fi
echo "systemd-analyze verify: clean"

# The pause: two failed runs in a row ask for 60 s; a clean end starts the count anew.
export STATE_DIRECTORY="$dir/state"
SERVICE_RESULT=exit-code "$pause" after 10001
SERVICE_RESULT=exit-code "$pause" after 10001
[ "$(cat "$dir/state/10001.failures")" = 2 ] || { echo "failures not counted"; exit 1; }
SERVICE_RESULT=success "$pause" after 10001
[ "$(cat "$dir/state/10001.failures")" = 0 ] || { echo "a clean end did not reset the count"; exit 1; }
echo "restart pause: counted"
