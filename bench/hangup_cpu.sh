#!/usr/bin/env bash
# CPU of the shipped program while it plays, in % of one core: `railmate --headless --demo` (the
# demo world: trains come back within about a minute, so the play keeps sending) or, with
# `big`, the plain world of a large player (5,000 route trains, 1,000 friends, 300 houses,
# trips of an hour and more: the play mostly waits). Each run is a fresh simulator world and a
# fresh state folder; the CPU is the railmate process's alone (the simulator is another
# process), counted over SECONDS_MEASURED once the play has run SECONDS_TO_SETTLE after
# "开始挂机". Prints every run, then the median and the spread.
#
#   bench/hangup_cpu.sh [BUILD_DIR] [demo|big] [RUNS] [SECONDS_TO_SETTLE] [SECONDS_MEASURED]
#   (defaults: build demo 3 20 120)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/bin
world=${2:-demo}
runs=${3:-3}
settle=${4:-20}
measured=${5:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# One run in a subshell of its own, which ends the processes it started.
one_run() {
  local dir=$work/run-$1 args=(--headless)
  pids=()
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait' EXIT
  mkdir -p "$dir"
  if [[ $world == big ]]; then
    "$bin/railmate-sim" --port 0 --alumni-port 0 --no-demo --route-trains 5000 --friends 1000 --houses 300 \
      >"$dir/sim.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q '^signal_marker=' "$dir/sim.out" 2>/dev/null && break; sleep 0.1; done
    sed -n '/^\[railmate\]/,/^signal_marker=/p' "$dir/sim.out" >"$dir/run.ini"
    args+=(--qq 10001 --config "$dir/run.ini" --no-save-password)
  else
    args+=(--demo)
  fi
  XDG_STATE_HOME="$dir/state" RAILMATE_PASSWORD=railmate "$bin/railmate" "${args[@]}" \
    --duration $((300 + settle + measured)) >"$dir/out" 2>&1 &
  local pid=$!
  pids+=($pid)
  for _ in $(seq 600); do grep -q "开始挂机" "$dir/out" && break; sleep 0.5; done
  grep -q "开始挂机" "$dir/out" || { echo "run $1: the play did not start" >&2; return 1; }
  sleep "$settle"
  local before after sent_before sent_after
  sent_before=$(grep -c "发送一列火车" "$dir/out" || true)
  before=$(ticks $pid)
  sleep "$measured"
  after=$(ticks $pid)
  sent_after=$(grep -c "发送一列火车" "$dir/out" || true)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$measured" -v n=$((sent_after - sent_before)) -v r="$1" \
    'BEGIN {printf "run %d: %.2f %% of one core, %d trains sent in the window\n", r, 100 * t / hz / s, n}'
}

# The runs go side by side: each is one mostly idle process.
for ((run = 1; run <= runs; run++)); do (one_run $run >"$work/result-$run") & done
wait
cat "$work"/result-*
awk '/^run/ {print $3}' "$work"/result-* | sort -n | awk -v world="$world" '{v[++n] = $1} END {
  m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  printf "%s world, median of %d: %.2f %% of one core (spread %.2f..%.2f; limit 0.5 %%)\n", world, n, m, v[1], v[n]
}'
