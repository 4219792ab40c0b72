#!/usr/bin/env bash
# Makes the fuzz targets' seeds (fuzz/corpus/) from what the simulator really sends: a short
# headless run of Railmate against railmate-sim through record_replies.py, then each recorded
# request, reply header block or body goes to the target that reads it (with the target's
# choice byte in front where a target holds several readers). Needs a normal build (build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${RAILMATE_BUILD_DIR:-$root/build}/bin
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

sim_port=17741 proxy_port=17743
"$bin/railmate-sim" --port "$sim_port" --alumni-port 17742 "$@" >"$work/sim.out" &
pids+=($!)
python3 "$root/fuzz/record_replies.py" "$sim_port" "$proxy_port" "$work/recorded" &
pids+=($!)
until grep -q '^signal_marker=' "$work/sim.out" && curl -s -o /dev/null "http://127.0.0.1:$proxy_port/"; do sleep 0.2; done
rm -rf "$work/recorded"  # the probe's
# Every site through the recorder but the game's loader, whose address the game checks in Referer.
sed -n '/^\[railmate\]/,$p' "$work/sim.out" |
  sed -E "/^game_static=/! s#127.0.0.1:$sim_port#127.0.0.1:$proxy_port#" >"$work/train_config.ini"
RAILMATE_PASSWORD=railmate "$bin/railmate" --headless --qq 10001 --config "$work/train_config.ini" \
  --no-save-password --duration 40 >/dev/null 2>&1 || true

recorded=$work/recorded
corpus=$root/fuzz/corpus
# seed TARGET CHOICE FILE...: copies files as seeds, with the choice byte in front unless "-".
seed() {
  local target=$1 choice=$2 file
  shift 2
  mkdir -p "$corpus/$target"
  for file in "$@"; do
    [[ -f $file ]] || continue
    local out=$corpus/$target/$(basename "$file")
    if [[ $choice == - ]]; then head -c 65536 "$file" >"$out"; else
      { printf "\\x$(printf %02x "$choice")"; head -c 65536 "$file"; } >"$out"
    fi
  done
}
seed player_data_fuzz - "$recorded"/traindb_MyDataList/*.body "$recorded"/traindb_getTrainsData/*.body
for file in "$recorded"/traindb_MyDataList/*.body; do  # the layout whose route trains come separately
  sed -E 's/"trs":\[[^]]*\]/"trs":null/' "$file" >"$corpus/player_data_fuzz/trs-null-$(basename "$file")"
done
seed game_replies_fuzz 0 "$recorded"/traindb_FriendsHaveInstalledList/*.body
seed game_replies_fuzz 1 "$recorded"/traindb_hasCollect/*.body
seed game_replies_fuzz 2 "$recorded"/traindb_TrainDetailsList/*.body
seed game_replies_fuzz 3 "$recorded"/traindb_getDailyConLoginData/*.body
seed game_replies_fuzz 4 "$recorded"/traindb_TrainDispatch/*.body "$recorded"/traindb_LocTrainDispatch/*.body \
  "$recorded"/traindb_TrainUpgrade/*.body
seed definitions_fuzz 0 "$recorded"/vos_car_defs.json/*.body
seed definitions_fuzz 1 "$recorded"/vos_levels.json/*.body
seed definitions_fuzz 2 "$recorded"/vos_industry_node_defs.json/*.body
seed definitions_fuzz 3 "$recorded"/vos_midautumn_defs.json/*.body
seed login_replies_fuzz - "$recorded"/check/*.body "$recorded"/login/*.body "$recorded"/login/*.headers \
  "$recorded"/check_login.php/*.body "$recorded"/cgi-bin_appstage_userapp_getopeninfo.cgi/*.body "$recorded"/root/*.body
seed http_headers_fuzz 0 "$recorded"/*/*.headers
seed http_headers_fuzz 2 $(ls "$recorded"/traindb_MyDataList/*.request | head -2)
for folder in "$recorded"/*/; do  # two requests of each path; none of the login, which carries the password digest
  [[ $folder == */login/ ]] || seed sim_request_fuzz - $(ls "$folder"*.request | head -2)
done
seed settings_file_fuzz - "$work/train_config.ini"
iconv -f UTF-8 -t GBK >"$corpus/settings_file_fuzz/gbk.ini" <<'INI'
[railmate]
QQ号码=10001
挂机=开始挂机
[10001]
自动领取奖品=1
自动领取奖品关键字=金币
INI
ls "$recorded" | sed 's/^/recorded: /'
