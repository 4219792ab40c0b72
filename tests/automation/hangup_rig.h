#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "automation/game_tables.h"
#include "automation/hangup.h"
#include "automation/play_state.h"
#include "automation/train_list.h"
#include "automation/train_tables.h"
#include "engine/account_session.h"
#include "game/collections_loader.h"

namespace railmate::testing_support {

// The program around the hang-up loop, reduced to settings and a record of what was asked of it.
class RecordingHangupHost final : public HangupHost {
 public:
  Settings settings() const override { return current; }
  void start_game_session(SessionStartKind kind) override {
    calls.push_back(kind == SessionStartKind::Full ? "full start" : "partial start");
    if (on_start) on_start(kind);
  }
  void check_route_requests() override { calls.push_back("route check"); }
  void refresh_collections() override { calls.push_back("collections"); }
  void reload_player_and_tables() override {
    calls.push_back("reload");
    if (on_reload) on_reload();
  }
  void refresh_tables() override { calls.push_back("refresh tables"); }
  bool browser_boxes_alive() const override { return boxes_alive; }
  bool ask_yes_no(const std::string& question) override {
    questions.push_back(question);
    return answer;
  }
  void save_safe_mode(bool on) override { calls.push_back(on ? "safe mode 1" : "safe mode 0"); }
  void end_program(int exit_code) override { calls.push_back("end " + std::to_string(exit_code)); }
  void restart_program() override {
    calls.push_back("restart");
    if (on_restart) on_restart();
  }

  long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

  Settings current;
  std::vector<std::string> calls;
  std::vector<std::string> questions;
  bool answer = false;
  bool boxes_alive = true;
  std::function<void(SessionStartKind)> on_start;
  std::function<void()> on_reload;
  std::function<void()> on_restart;
};

// The hang-up loop on an account session's game client and player, with tables, trains and houses of its own.
struct HangupRig {
  explicit HangupRig(AccountSession& account) : account(account) {
    // Quiet by default: no site switch, no forced refresh, no pause after a dispatch.
    host.current.alternate_sites = false;
    host.current.forced_refresh_text = "0";
    host.current.send_interval_text = "0";
  }

  // The trains table as a refresh draws it, so the loop has rows to write its countdown into.
  void draw_trains() {
    std::vector<TableRow> rows;
    for (const TrainRecord& train : trains.trains) {
      rows.push_back(trains_table_row(train, account.clock(), account.player().clock_offset));
    }
    tables.trains.set_rows(std::move(rows));
  }
  std::string countdown(int row) const { return tables.trains.cell(row, 4); }
  std::string activity() const { return state.status(PlayState::kActivityPart).toStdString(); }

  AccountSession& account;
  RecordingHangupHost host;
  TrainList trains;
  std::vector<HouseRecord> houses;
  GameTables tables;
  CollectionsState collections;
  PlayState state;
  Hangup hangup{PlayWorld{account.game(), account.player(), account.definitions(), trains, houses, tables, collections, state,
                          account.summary(), account.events()},
                host, 7};
  DispatchCycle& cycle = hangup.cycle();
  PingScheduler& ping = hangup.ping();
};

}  // namespace railmate::testing_support
