#!/usr/bin/env bash
# The headless play for MINUTES (default 3) against the simulator's demo world compressed x20
# (its clock at real time, as the program's: trips, route clockwork and days 20 times shorter;
# a world running faster than real time leaves the program's idea of game time behind) with
# every fault kind armed at a few percent of the game's requests: dropped connections, delays, requests
# never answered, 500s, refusals (refused platform updates among them), session expiry,
# "Too many connections", malformed and oversized replies. Checks that the play keeps
# dispatching in every window (ten minutes; a third of the run when shorter), that the CPU stays
# bounded, that nothing crashes or restarts and that the run ends with exit 0; then sweeps for
# secrets. Prints the windows, the faults fired per kind and a one-line summary; exit 1 on a failure.
# Needs a normal build (scripts/build.sh).
set -euo pipefail
minutes=${1:-3}
source "$(dirname "$0")/lib/long_run.sh"
seconds=$((minutes * 60))
window=$((minutes >= 30 ? 600 : seconds / 3))
# Percent per game request of each kind; "never" holds a request for Railmate's whole time limit.
faults=(close:1 delay=3000:1 never:0.2 500:1 error-res:2 expired:0.5 too-many:1 malformed:1 oversized:0.5)

fault_options=()
for fault in "${faults[@]}"; do
  kind=${fault%:*} percent=${fault##*:}
  fault_options+=(--fault "/traindb/:$kind:-1:$(awk "BEGIN {print $percent / 100}")")
done
fault_options+=(--fault "/cgi-bin/appstage/:500:-1:0.05" --fault "/vos/:close:-1:0.02")

start_simulator --compress 20 --houses 24 --seed "${CHAOS_SEED:-$RANDOM}" "${fault_options[@]}"
start_railmate "$seconds"
sample_railmate 10
status=0
wait_railmate || status=$?
curl -s "$sim_url/__sim/faults" >"$work/records/faults.json" || true

failures=()
((status == 0)) || failures+=("exit $status")
restarts=0
[[ -f $work/records/restarts.txt ]] && restarts=$(wc -l <"$work/records/restarts.txt")
((restarts == 0)) || failures+=("$restarts restarts")
if grep -qE 'AddressSanitizer|runtime error|Segmentation|Aborted|terminate called' "$work/records/stderr.log"; then
  failures+=("crash")
fi

# Dispatches per window.
windows=$(dispatches_per_window "$seconds" "$window")
for count in $windows; do ((count > 0)) || failures+=("a window without a dispatch"); done

# CPU per minute from the samples (ticks of 1/100 s).
read -r cpu_average cpu_worst < <(awk -v hz="$(getconf CLK_TCK)" '
  NR == 1 { t0 = $1; c0 = $5; mt = $1; mc = $5 }
  { if ($1 - mt >= 60) { p = ($5 - mc) / hz / ($1 - mt) * 100; if (p > worst) worst = p; mt = $1; mc = $5 } last_t = $1; last_c = $5 }
  END { span = last_t - t0; average = span > 0 ? (last_c - c0) / hz / span * 100 : 0; printf "%.1f %.1f\n", average, worst }' \
  "$work/records/samples.txt")
awk -v a="$cpu_average" -v w="$cpu_worst" 'BEGIN { exit !(a <= 25 && w <= 60) }' || failures+=("CPU too high")

echo "chaos: dispatches per ${window}-second window: $windows"
echo "chaos: faults fired: $(tr -d '{}"' <"$work/records/faults.json" | tr ',' ' ')"
echo "chaos: stderr lines: $(wc -l <"$work/records/stderr.log"); restarts: $restarts"
sweep=0
bash "$root/scripts/secrets_sweep.sh" "$work" "$sweep_password" || sweep=1
((sweep == 0)) || failures+=("secrets found")
echo "chaos: ${minutes} min, $(grep -c ' 发送一列火车\[' "$work/records/stdout.log") dispatches, CPU ${cpu_average}% average (worst minute ${cpu_worst}%), exit $status: $( ((${#failures[@]} == 0)) && echo passed || echo "FAILED (${failures[*]})")"
((${#failures[@]} == 0))
