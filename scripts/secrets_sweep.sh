#!/usr/bin/env bash
# Looks for the secrets of a finished run (scripts/lib/long_run.sh's work folder) where they must
# never be: any file the program wrote, any stdout or stderr line, any process title or thread
# name seen while it ran. The secrets are the password and what the simulator's recorded
# requests showed the program was handed (records/secrets.txt): skey, password digest, openkey,
# fbtok.
# Usage: secrets_sweep.sh WORK_DIR PASSWORD   (exit 1 when one is found)
set -euo pipefail
work=$1 password=$2
secrets=$(
  echo "password $password"
  sort -u "$work/records/secrets.txt" 2>/dev/null || true
)
places=("$work/home" "$work/records/stdout.log" "$work/records/stderr.log" "$work/records/titles.txt")
leaks=0
while read -r kind value; do
  if hits=$(grep -rlF -- "$value" "${places[@]}" 2>/dev/null); then
    echo "secrets sweep: the $kind was found in: $(echo "$hits" | sed "s#$work/##" | tr '\n' ' ')" >&2
    leaks=$((leaks + 1))
  fi
done <<<"$secrets"
kinds=$(echo "$secrets" | awk '{print $1}' | sort | uniq -c | awk '{printf "%s%s %s", sep, $1, $2; sep=", "}')
files=$(find "$work/home" -type f | wc -l)
echo "secrets sweep: looked for $kinds in $files written files, $(cat "$work/records/stdout.log" "$work/records/stderr.log" | wc -l) output lines, $(sort -u "$work/records/titles.txt" 2>/dev/null | wc -l) process titles: $( ((leaks == 0)) && echo clean || echo "$leaks found")"
((leaks == 0))
