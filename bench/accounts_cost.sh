#!/usr/bin/env bash
# What each extra account costs in one headless process: resident memory and CPU with 1, 5 and
# 20 accounts (10001, 10003, 10004, …), log files and statistics on, as in real use.
#   demo   the demo world (railmate --demo starts the simulator with its extra accounts): trains
#          come back within about a minute, so the accounts keep playing.
#   plain  the simulator's plain world (trips of an hour and more): after the start the play
#          mostly waits, which is what an account costs while idle.
# Accounts start side by side, each on a thread of its own; the measuring begins once every
# account plays (开始挂机, at most START_LIMIT seconds after the start) and SECONDS_TO_SETTLE more
# have passed. Memory and CPU are the railmate process's alone (the simulator is another
# process); CPU is counted over SECONDS_MEASURED, per account, in % of one core. "dispatched"
# counts the accounts that sent at least one train by the end: in the demo world every one must.
#
#   bench/accounts_cost.sh [BUILD_DIR] [SECONDS_TO_SETTLE] [SECONDS_MEASURED] [WORLDS]
#   (defaults: build 30 60 "demo plain"; START_LIMIT=1800 in the environment)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/bin
settle=${2:-30}
measured=${3:-60}
worlds=${4:-demo plain}
start_limit=${START_LIMIT:-1800}
work=$(mktemp -d)
sim_pid=
run_pid=
cleanup() {
  [[ -n $run_pid ]] && kill "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null
  [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
most=20

# The plain world's simulator, shared by the plain runs: its settings section is the run's file.
start_plain_simulator() {
  "$bin/railmate-sim" --port 0 --alumni-port 0 --no-demo --accounts "$most" >"$work/sim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do grep -q '^signal_marker=' "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
  sed -n '/^\[railmate\]/,/^signal_marker=/p' "$work/sim.out" >"$work/plain.ini"
  grep -q '^signal_marker=' "$work/plain.ini" || { echo "the simulator did not start" >&2; exit 1; }
}

# How many of the accounts logged a line matching `pattern`, by the run's output (lines carry
# "[QQ] " in front when there are several).
accounts_with() {
  local pattern=$1 out=$2 qq n=0
  shift 2
  if (($# == 1)); then
    grep -q "$pattern" "$out" && n=1
  else
    for qq in "$@"; do grep -q "^\[$qq\] .*$pattern" "$out" && n=$((n + 1)); done
  fi
  echo $n
}
playing() { accounts_with "开始挂机" "$@"; }
dispatched() { accounts_with "发送一列火车\[" "$@"; }

# Runs `count` accounts in `world` and prints one row of the table.
measure() {
  local world=$1 count=$2
  local accounts=(10001) args=() qq
  for ((n = 10003; ${#accounts[@]} < count; n++)); do accounts+=("$n"); done
  for qq in "${accounts[@]}"; do args+=(--qq "$qq"); done
  if [[ $world == demo ]]; then
    args+=(--demo)
  else
    cp "$work/plain.ini" "$work/run.ini"
    args+=(--config "$work/run.ini" --no-save-password)
  fi
  local state="$work/state-$world-$count" out="$work/out-$world-$count"
  local began=$SECONDS
  XDG_STATE_HOME="$state" RAILMATE_PASSWORD=railmate "$bin/railmate" --headless "${args[@]}" \
    --duration $((start_limit + settle + measured + 60)) >"$out" 2>&1 &
  run_pid=$!
  while (($(playing "$out" "${accounts[@]}") < count && SECONDS - began < start_limit)); do sleep 2; done
  local started=$((SECONDS - began))
  sleep "$settle"
  local before after mb
  before=$(ticks $run_pid)
  sleep "$measured"
  after=$(ticks $run_pid)
  mb=$(rss_mb $run_pid)
  kill -TERM $run_pid
  local code=0
  wait $run_pid || code=$?
  run_pid=
  local cpu per
  cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$measured" -v n="$count" 'BEGIN {printf "%.2f", 100 * t / hz / s / n}')
  [[ $count == 1 ]] && base_mb=$mb
  per=$(awk -v m="$mb" -v b="$base_mb" -v n="$count" 'BEGIN {if (n > 1) printf "%.1f", (m - b) / (n - 1); else print "-"}')
  local logs=0
  for qq in "${accounts[@]}"; do [[ -s $state/railmate/$qq/activity.log ]] && logs=$((logs + 1)); done
  printf '%-6s %8s %8s %11s %12s %9s %10s %10s %8s %5s\n' "$world" "$count" "$mb" "$per" "$cpu" \
    "$(playing "$out" "${accounts[@]}")" "$(dispatched "$out" "${accounts[@]}")" "$started" "$logs" "$code"
}

printf '%-6s %8s %8s %11s %12s %9s %10s %10s %8s %5s\n' world accounts "RSS MB" "MB/extra" "CPU %/acct" playing \
  dispatched "started s" "logs" exit
for world in $worlds; do
  [[ $world == plain && -z $sim_pid ]] && start_plain_simulator
  for count in 1 5 "$most"; do measure "$world" "$count"; done
done
