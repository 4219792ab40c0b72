#include "player_refresh.h"

#include "engine.h"

#include "automation/house_upgrade.h"
#include "session/game_client.h"

namespace railmate {

LoadOutcome read_player_data(Engine& engine) {
  const LoadOutcome outcome = load_player_data(engine.game(), engine.tables().levels, engine.player());
  if (outcome == LoadOutcome::Loaded) engine.summary().show(engine.player().display);
  if (outcome == LoadOutcome::Blocked) {
    engine.front_end().show_message("此号已经被封! 无法登陆游戏。");
    engine.end_program(kExitEndedByRule);
  }
  return outcome;
}

LoadOutcome list_houses(Engine& engine) {
  for (;;) {
    HouseListing listing =
        refresh_house_list(engine.game(), engine.player().data, engine.tables().industry_node_defs,
                           engine.account_settings().auto_upgrade_houses, engine.summary(), engine.events());
    engine.houses() = std::move(listing.houses);
    if (engine.game().stopped()) return LoadOutcome::Stopped;
    if (!listing.house_upgraded_marker) return LoadOutcome::Loaded;
    if (const LoadOutcome read = read_player_data(engine); read != LoadOutcome::Loaded) return read;
  }
}

LoadOutcome reload_player_and_tables(Engine& engine) {
  if (const LoadOutcome read = read_player_data(engine); read != LoadOutcome::Loaded) return read;
  if (const LoadOutcome listed = list_houses(engine); listed != LoadOutcome::Loaded) return listed;
  const LoadOutcome rebuilt = rebuild_train_list(engine.game(), engine.player(), engine.tables().car_defs,
                                                 engine.route_management_on(), false, engine.route_names(),
                                                 engine.trains());
  if (rebuilt == LoadOutcome::Stopped) return rebuilt;
  engine.refresh_tables();
  return LoadOutcome::Loaded;
}

LoadOutcome refresh_collections(Engine& engine) {
  const Settings settings = engine.account_settings();
  return load_collections(engine.game(), true,
                          {settings.collect_city_home, settings.collect_animal_park, settings.collect_chinese_style,
                           settings.collect_cartoon},
                          engine.player(), engine.collections());
}

}  // namespace railmate
