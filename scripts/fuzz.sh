#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang under the address and undefined-behaviour
# sanitizers and runs them all at once for SECONDS (default 60), at nice 10. Seeds come from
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
# run_alone TARGET INPUT: milliseconds one run of the input takes, start-up included.
run_alone() {
  local begin end
  begin=$(date +%s%N)
  "$build/bin/$1" -timeout=10 "$2" >/dev/null 2>&1 || { echo 999999; return; }
  end=$(date +%s%N)
  echo $(((end - begin) / 1000000))
}

run_target() {
  local target=$1 seeds=$root/fuzz/corpus/$1 corpus=$build/corpus/$1 dict=$root/fuzz/dict/$1.dict
  mkdir -p "$corpus"
  local options=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536
                 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
  [[ -f $dict ]] && options+=(-dict="$dict")
  local status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    nice -n 10 "$build/bin/$target" "${options[@]}" "$corpus" "$seeds" >"$build/logs/$target.log" 2>&1 || status=$?
  local artifact note=""
  artifact=$(grep -o 'Test unit written to [^ ]*' "$build/logs/$target.log" | tail -1 | sed 's/.* //' || true)
  # Seven targets at once on a shared machine can starve one past the time limit: a timeout
  # counts as a hang only when the input is slow on its own too.
  if ((status != 0)) && [[ $artifact == *"/$target-timeout-"* ]]; then
    local alone_ms
    alone_ms=$(run_alone "$target" "$artifact")
    if ((alone_ms < 500)); then
      note=" (stopped early by a 1 s timeout under load; the input runs in $alone_ms ms alone: $artifact)"
      status=0
    fi
  fi
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/logs/$target.log" | tail -1 || echo "cov: ?")
  if ((status == 0)); then
    local span=" in ${seconds} s"
    [[ -z $note ]] || span=""
    echo "fuzz: $target ok: $runs executions$span, $cov, corpus $(ls "$corpus" | wc -l)$note"
  else
    echo "fuzz: $target FAILED (exit $status); see $build/logs/$target.log"
    grep -m3 -E 'ERROR|broken promise|runtime error|SUMMARY' "$build/logs/$target.log" | sed 's/^/fuzz:   /'
    # The input itself, so a run whose folders are gone (CI) can still be replayed.
    grep -m1 '^Base64: ' "$build/logs/$target.log" | sed 's/^/fuzz:   input /' || true
  fi
  return "$status"
}

pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
