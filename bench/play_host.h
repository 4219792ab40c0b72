/*
 * Lets a benchmark play on an Engine with no window. EnginePlay builds a Hangup on the engine's
 * own state and hands it an EnginePlayHost, through which requests for settings, reloads and
 * prompts go back to that engine or get a fixed answer. Both hold the Engine only by reference, so
 * it must outlive them. The session has to be Ready before the hang-up is switched on, and start()
 * keeps that order.
 */
#pragma once

// The hang-up loop on an engine's game state, with the program around it made of the engine's
// own parts: its start sequence, route-request check, collections, player-data reload and
// tables. Nobody sits at the front-end; a restart of the program is only counted.

#include <array>

#include "automation/hangup.h"
#include "automation/route_requests.h"
#include "core/settings.h"
#include "engine/engine.h"
#include "engine/game_session_start.h"
#include "game/houses.h"
#include "session/game_client.h"

namespace railmate::bench {

class EnginePlayHost final : public HangupHost {
 public:
  explicit EnginePlayHost(Engine& engine) : engine_(engine) {}

  Settings settings() const override { return engine_.account_settings(); }
  // The railmate:: is needed here and in check_route_requests: inside the class the bare name
  // finds the member, which hides the free function.
  void start_game_session(SessionStartKind kind) override { railmate::start_game_session(engine_, kind); }
  void check_route_requests() override {
    const Settings now = settings();
    RouteRequestContext context{engine_.game(),
                                engine_.player().data,
                                engine_.friends().friends,
                                engine_.game().session().fbuid,
                                engine_.summary().name().toStdString(),
                                now.auto_accept_routes};
    railmate::check_route_requests(context);
  }
  void refresh_collections() override {
    const Settings now = settings();
    // The position in the array selects the set, so the flags must keep the order load_collections
    // expects; a flag left out would silently become false.
    const std::array<bool, kCollectionSets> sets{now.collect_city_home, now.collect_animal_park,
                                                 now.collect_chinese_style, now.collect_cartoon};
    load_collections(engine_.game(), false, sets, engine_.player(), engine_.collections());
  }
  void reload_player_and_tables() override {
    GameClient& game = engine_.game();
    // Goes round again as long as a listing reports an upgraded house, because the player data
    // read before it is then out of date. With the marker set on the first listing and clear on
    // the second, player data and houses load twice and the train list is rebuilt once. A failed
    // load returns at once, leaving trains and tables as they were.
    for (;;) {
      if (load_player_data(game, engine_.tables().levels, engine_.player()) != LoadOutcome::Loaded) return;
      HouseListing listing = refresh_house_list(game, engine_.player().data, engine_.tables().industry_node_defs,
                                                settings().auto_upgrade_houses, engine_.summary());
      engine_.houses() = std::move(listing.houses);
      if (!listing.house_upgraded_marker) break;
    }
    rebuild_train_list(game, engine_.player(), engine_.tables().car_defs, engine_.route_management_on(), false,
                       engine_.route_names(), engine_.trains());
    engine_.refresh_tables();
  }
  void refresh_tables() override { engine_.refresh_tables(); }
  bool browser_boxes_alive() const override { return true; }
  // Answers no at once, so a run never waits for a person.
  bool ask_yes_no(const std::string&) override { return false; }
  void save_safe_mode(bool on) override { write_safe_mode(engine_.store(), engine_.game().session().qq, on); }
  void end_program(int exit_code) override { engine_.end_program(exit_code); }
  void restart_program() override { ++restarts; }

  int restarts = 0;

 private:
  Engine& engine_;
};

// The engine's session started in full and the hang-up playing on it, Ping included.
struct EnginePlay {
  explicit EnginePlay(Engine& engine) : engine(engine), host(engine) {}

  bool start() {
    if (start_game_session(engine, SessionStartKind::Full) != SessionStart::Ready) return false;
    hangup.reset_site_switch_countdown();
    hangup.mark_forced_refresh();
    hangup.start_ping();
    hangup.toggle_hangup();
    return hangup.running();
  }

  Engine& engine;
  // Must stay declared before hangup: members are initialised in declaration order, and hangup's
  // initialiser takes host.
  EnginePlayHost host;
  Hangup hangup{PlayWorld{engine.game(), engine.player(), engine.tables(), engine.trains(), engine.houses(),
                          engine.game_tables(), engine.collections(), engine.play_state(), engine.summary()},
                host, 7};
};

}  // namespace railmate::bench
