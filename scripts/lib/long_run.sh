# Shared by chaos.sh, soak.sh and kill_test.sh (sourced): the simulator and Railmate as separate
# processes in one work folder, Railmate's own files kept apart from the run's records.
#   $work/home     HOME, XDG and TMPDIR of Railmate: every file it writes lands here
#   $work/records  the run's records: stdout/stderr, samples, the simulator's reports
# The sweep account's password is made up per run, so the secrets sweep can look for it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=${RAILMATE_BUILD_DIR:-$root/build}/bin
sweep_qq=10003
sweep_password="Sw$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
work=$(mktemp -d "${TMPDIR:-/tmp}/railmate-run.XXXXXX")
mkdir -p "$work/home" "$work/records"
sim_pid="" railmate_pid="" helper_pids=()

long_run_cleanup() {
  for pid in "${helper_pids[@]}" $railmate_pid $sim_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP_RUN:-} ]] && echo "run records kept in $work" >&2 || rm -rf "$work"
}
trap long_run_cleanup EXIT

# start_simulator ARGS...: railmate-sim on free ports; writes $work/home/train_config.ini.
start_simulator() {
  "$bin/railmate-sim" --port 0 --alumni-port 0 --account "$sweep_qq:$sweep_password" "$@" \
    >"$work/records/sim.out" 2>"$work/records/sim.err" &
  sim_pid=$!
  local waited=0
  until grep -q '^signal_marker=' "$work/records/sim.out"; do
    sleep 0.2
    waited=$((waited + 1))
    ((waited < 100)) || { echo "the simulator did not start" >&2; return 1; }
  done
  sed -n '/^\[railmate\]/,$p' "$work/records/sim.out" >"$work/home/train_config.ini"
  sim_url=$(grep -m1 '^game_qzone=' "$work/records/sim.out" | cut -d= -f2-)
}

# start_railmate SECONDS: the headless play for that long; stdout lines get the run's second
# in front. What the shell says of its end (a signal that killed it, a crash) goes to
# stderr.log with Railmate's own lines. Sets railmate_pid.
start_railmate() {
  rm -f "$work/records/exit"
  (
    cd "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
      XDG_CACHE_HOME=$work/home/.cache TMPDIR=$work/home RAILMATE_PASSWORD=$sweep_password \
      "$bin/railmate" --headless --qq "$sweep_qq" --config "$work/home/train_config.ini" --duration "$1" \
      2>>"$work/records/stderr.log"
    echo $? >"$work/records/exit"
  ) 2>>"$work/records/stderr.log" | (start=$SECONDS; while IFS= read -r line; do echo "$((SECONDS - start)) $line"; done) \
    >>"$work/records/stdout.log" &
  pipeline_pid=$!
  railmate_pid=""
  while [[ -z $railmate_pid ]]; do
    railmate_pid=$(pgrep -n -f -- "--config $work/home/train_config.ini" || true)
    [[ -n $railmate_pid || ! -f $work/records/exit ]] || { echo "railmate did not start" >&2; return 1; }
    [[ -n $railmate_pid ]] || sleep 0.05
  done
}

# sample_railmate INTERVAL: every INTERVAL seconds a line "second rss_kb fds threads cpu_ticks
# home_bytes" to samples.txt (home_bytes: all Railmate has written), the process title and
# thread names to titles.txt and the secrets the simulator's recorded requests show to
# secrets.txt, until Railmate ends. A Railmate that restarted itself is followed, and each
# restart noted in restarts.txt.
sample_railmate() {
  (
    set +e +o pipefail  # the process may end between two looks
    local start=$SECONDS next
    while true; do
      if [[ ! -d /proc/$railmate_pid ]]; then
        next=$(pgrep -n -f -- "--config $work/home/train_config.ini" || true)
        [[ -n $next && $next != "$railmate_pid" ]] || break
        echo "$((SECONDS - start)) $next" >>"$work/records/restarts.txt"
        railmate_pid=$next
      fi
      local rss threads fds ticks
      rss=$(awk '/^VmRSS/ {print $2}' "/proc/$railmate_pid/status" 2>/dev/null)
      threads=$(awk '/^Threads/ {print $2}' "/proc/$railmate_pid/status" 2>/dev/null)
      fds=$(ls "/proc/$railmate_pid/fd" 2>/dev/null | wc -l)
      ticks=$(awk '{print $14 + $15}' "/proc/$railmate_pid/stat" 2>/dev/null)
      [[ -n $rss && -n $ticks ]] || continue
      echo "$((SECONDS - start)) $rss $fds $threads $ticks $(du -sb "$work/home" | cut -f1)" \
        >>"$work/records/samples.txt"
      { tr '\0' ' ' <"/proc/$railmate_pid/cmdline"; echo; cat /proc/$railmate_pid/task/*/comm; } \
        >>"$work/records/titles.txt" 2>/dev/null || true
      if curl -s "$sim_url/__sim/requests" >"$work/records/requests.json"; then
        python3 "$root/scripts/lib/secrets_of_requests.py" "$work/records/requests.json" >>"$work/records/secrets.txt"
      fi
      sleep "$1"
    done
  ) &
  helper_pids+=($!)
}

# dispatches_per_window SECONDS WINDOW: the dispatches Railmate logged in each WINDOW seconds of
# a run of SECONDS, separated by spaces.
dispatches_per_window() {
  awk -v w="$2" -v n="$(($1 / $2))" '
    / 发送一列火车\[/ { count[int($1 / w)]++ }
    END { for (i = 0; i < n; i++) printf "%d ", count[i] + 0 }' "$work/records/stdout.log"
}

# wait_railmate: Railmate's exit code (137 after a SIGKILL).
wait_railmate() {
  wait "$pipeline_pid" || true
  ((${#helper_pids[@]} == 0)) || wait "${helper_pids[@]}" 2>/dev/null || true
  helper_pids=()
  return "$(cat "$work/records/exit" 2>/dev/null || echo 255)"
}
