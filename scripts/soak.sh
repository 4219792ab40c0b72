#!/usr/bin/env bash
# A day of game time: the headless play for SECONDS (default 864) against the simulator's plain
# world compressed x100 (its clock at real time, as the program's; trips, route clockwork and
# days 100 times shorter). The play must dispatch in every eighth of the run (three game hours).
# After two minutes of warm-up the resident memory may grow by less than 2 MB, the open
# descriptors and threads stay as they were and what Railmate writes stays bounded; then sweeps
# for secrets. Prints the dispatches per window, memory, descriptors, threads and written bytes
# at the start, middle and end; exit 1 on a failure. Needs a normal build (scripts/build.sh).
set -euo pipefail
seconds=${1:-864}
source "$(dirname "$0")/lib/long_run.sh"
warm_up=120

start_simulator --no-demo --compress 100 --houses 40 --seed "${SOAK_SEED:-1}"
start_railmate "$seconds"
sample_railmate 10
status=0
wait_railmate || status=$?

samples=$work/records/samples.txt
settled=$(awk -v w="$warm_up" '$1 >= w' "$samples")
[[ -n $settled ]] || { echo "soak: the run ended before the warm-up did (exit $status)"; exit 1; }
first=$(head -1 <<<"$settled") last=$(tail -1 <<<"$settled")
middle=$(sed -n "$(( ($(wc -l <<<"$settled") + 1) / 2 ))p" <<<"$settled")
for point in "start:$first" "middle:$middle" "end:$last"; do
  read -r second rss fds threads _ bytes <<<"${point#*:}"
  echo "soak: ${point%%:*} (${second} s): RSS ${rss} kB, ${fds} descriptors, ${threads} threads, ${bytes} bytes written"
done
failures=()
((status == 0)) || failures+=("exit $status")
read -r _ rss0 fds0 threads0 _ <<<"$first"
awk -v r0="$rss0" '{ if ($2 - r0 >= 2048) bad = 1 } END { exit bad }' <<<"$settled" || failures+=("memory grew by 2 MB or more")
awk -v f0="$fds0" -v t0="$threads0" '{ if ($3 > f0 + 2 || $4 > t0) bad = 1 } END { exit bad }' <<<"$settled" ||
  failures+=("descriptors or threads grew")
awk '{ if (NR > 1 && $6 > 2 * b0 + 65536) bad = 1; if (NR == 1) b0 = $6 } END { exit bad }' <<<"$settled" ||
  failures+=("written files grew")
[[ ! -s $work/records/restarts.txt ]] || failures+=("restarts")
window=$((seconds / 8))
windows=$(dispatches_per_window "$seconds" "$window")
for count in $windows; do ((count > 0)) || failures+=("a window without a dispatch"); done
echo "soak: dispatches per ${window}-second window: $windows"
echo "soak: $(grep -c ' 发送一列火车\[' "$work/records/stdout.log") dispatches, $(wc -l <"$work/records/stdout.log") log lines"
bash "$root/scripts/secrets_sweep.sh" "$work" "$sweep_password" || failures+=("secrets found")
echo "soak: ${seconds} s: $( ((${#failures[@]} == 0)) && echo passed || echo "FAILED (${failures[*]})")"
((${#failures[@]} == 0))
