#!/usr/bin/env bash
# What each extra account costs in one headless process: resident memory and idle CPU with 1, 5
# and 20 accounts playing the simulator's world with trips of hours (--no-demo), so after the
# start the play mostly waits. Log files and statistics are on, as in real use.
#
#   bench/accounts_cost.sh [BUILD_DIR] [SECONDS_TO_SETTLE] [SECONDS_IDLE]   (default build 60 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build}/bin
settle=${2:-60}
idle=${3:-60}
work=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)

"$bin/railmate-sim" --port 0 --alumni-port 0 --no-demo --accounts 20 >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do grep -q '^signal_marker\|^pass_key' "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[railmate\]/,/^signal_marker=/p' "$work/sim.out" >"$work/config.ini"

printf '%8s %10s %12s %16s\n' accounts "RSS MB" "MB/account" "idle CPU %/acct"
base_mb=
for count in 1 5 20; do
  accounts=(10001)
  for ((n = 3; ${#accounts[@]} < count; n++)); do accounts+=($((10000 + n))); done
  args=()
  for qq in "${accounts[@]}"; do args+=(--qq "$qq"); done
  cp "$work/config.ini" "$work/run.ini"
  XDG_STATE_HOME="$work/state" RAILMATE_PASSWORD=railmate "$bin/railmate" --headless --config "$work/run.ini" \
    --no-save-password "${args[@]}" --duration $((settle + idle + 30)) >"$work/out.$count" 2>&1 &
  pid=$!
  sleep "$settle"
  before=$(ticks $pid)
  sleep "$idle"
  after=$(ticks $pid)
  mb=$(rss_mb $pid)
  kill -TERM $pid
  wait $pid || true
  cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle" -v n="$count" 'BEGIN {printf "%.2f", 100 * t / hz / s / n}')
  [[ -z $base_mb ]] && base_mb=$mb
  per=$(awk -v m="$mb" -v b="$base_mb" -v n="$count" 'BEGIN {if (n > 1) printf "%.1f", (m - b) / (n - 1); else print "-"}')
  printf '%8s %10s %12s %16s\n' "$count" "$mb" "$per" "$cpu"
  dispatched=$(grep -c "发送" "$work/out.$count" || true)
  echo "         ($(grep -c . "$work/out.$count") lines, $dispatched dispatch lines, $(ls "$work/state/railmate" | grep -c '^[0-9]') log folders)"
done
