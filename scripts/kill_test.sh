#!/usr/bin/env bash
# KILLS (default 100) SIGKILLs of the headless play at random points between its start and a
# few seconds into the play, when it logs in, saves settings and writes its log. After each the
# settings file must parse as INI and hold every key a finished run had written. A kill during a
# save may leave the save's temporary file beside it; the next start must remove it. Exit 1 on a
# failure. Needs a normal build.
set -euo pipefail
kills=${1:-100}
source "$(dirname "$0")/lib/long_run.sh"
settings=$work/home/train_config.ini

# "section/key" of every entry; exit 1 when a line is neither a section, an entry, a comment nor blank.
entries_of() {
  LC_ALL=C awk '
    /^\[[^]]*\][ \t\r]*$/ { section = $0; next }
    /^[ \t\r]*$/ || /^[;#]/ { next }
    /^[^=]+=/ { print section "/" substr($0, 1, index($0, "=") - 1); next }
    { torn = 1 }
    END { exit torn }' "$1"
}

start_simulator
start_railmate 20
wait_railmate || { echo "kill test: the first run failed" >&2; exit 1; }
cp "$settings" "$work/records/settings-after-run.ini"
entries_of "$settings" | sort >"$work/records/keys"
echo "kill test: a finished run leaves $(wc -l <"$work/records/keys") keys"

failures=0 leftovers=0
for ((kill = 1; kill <= kills; kill++)); do
  start_railmate 30
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", r / 32767 * 4 }')"
  kill -KILL "$railmate_pid" 2>/dev/null || true
  wait_railmate 2>/dev/null || true
  problem=""
  if ! entries_of "$settings" | sort >"$work/records/keys-now"; then
    problem="a torn line"
  elif [[ -n $(comm -23 "$work/records/keys" "$work/records/keys-now") ]]; then
    problem="keys lost: $(comm -23 "$work/records/keys" "$work/records/keys-now" | tr '\n' ' ')"
  fi
  [[ -z $(find "$work/home" -maxdepth 1 -type f -name 'train_config.ini.*') ]] || leftovers=$((leftovers + 1))
  if [[ -n $problem ]]; then
    echo "kill test: kill $kill: $problem" >&2
    failures=$((failures + 1))
    cp "$settings" "$work/records/settings-after-kill-$kill.ini"
  fi
done
start_railmate 5
wait_railmate || true
if [[ -n $(find "$work/home" -maxdepth 1 -type f ! -name train_config.ini) ]]; then
  echo "kill test: left beside the settings file after a normal run: $(find "$work/home" -maxdepth 1 -type f ! -name train_config.ini -printf '%f ')" >&2
  failures=$((failures + 1))
fi
echo "kill test: $kills kills, $leftovers left a save's temporary file (removed at the next start), $failures failures: $( ((failures == 0)) && echo passed || echo FAILED)"
((failures == 0))
