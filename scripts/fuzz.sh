#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang under the address and undefined-behaviour
# sanitizers and runs each for SECONDS (default 60), two at a time. Seeds come from
# fuzz/corpus/<target>; what a run learns stays in the build's corpus for the next run.
# Prints one line per target (executions, coverage) and exits 1 when a target found a fault;
# the input that did it is kept as build-fuzz/crashes/<target>-*.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (RAILMATE_FUZZ_DIR: build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${RAILMATE_FUZZ_DIR:-$root/build-fuzz}
targets=("$@")
build_targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(player_data_fuzz game_replies_fuzz definitions_fuzz login_replies_fuzz http_headers_fuzz
           settings_file_fuzz sim_request_fuzz)
  build_targets=(railmate_fuzz)
fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DRAILMATE_BUILD_FUZZ=ON -DRAILMATE_BUILD_TESTS=OFF -DRAILMATE_BUILD_BENCH=OFF >/dev/null
build_start=$SECONDS
cmake --build "$build" -j"$(nproc)" --target "${build_targets[@]}" >"$build/build.log" ||
  { tail -30 "$build/build.log"; exit 1; }
echo "fuzz: built in $((SECONDS - build_start)) s"

mkdir -p "$build/crashes" "$build/logs"
run_target() {
  local target=$1 seeds=$root/fuzz/corpus/$1 corpus=$build/corpus/$1 dict=$root/fuzz/dict/$1.dict
  mkdir -p "$corpus"
  local options=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536
                 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
  [[ -f $dict ]] && options+=(-dict="$dict")
  local status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/$target" "${options[@]}" "$corpus" "$seeds" >"$build/logs/$target.log" 2>&1 || status=$?
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/logs/$target.log" | tail -1 || echo "cov: ?")
  if ((status == 0)); then
    echo "fuzz: $target ok: $runs executions in ${seconds} s, $cov, corpus $(ls "$corpus" | wc -l)"
  else
    echo "fuzz: $target FAILED (exit $status); see $build/logs/$target.log"
    grep -m3 -E 'ERROR|broken promise|runtime error|SUMMARY' "$build/logs/$target.log" | sed 's/^/fuzz:   /'
  fi
  return "$status"
}

failed=0
running=0
for target in "${targets[@]}"; do
  if ((running == 2)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
