#include "player_refresh.h"

#include "account_session.h"
#include "exit_codes.h"

#include "automation/house_upgrade.h"
#include "game/collections_loader.h"
#include "game/player_data_loader.h"
#include "session/game_client.h"

namespace railmate {

LoadOutcome read_player_data(AccountSession& session) {
  const LoadOutcome outcome = load_player_data(session.game(), session.definitions().levels, session.player());
  if (outcome == LoadOutcome::Loaded) session.summary().show(session.player().display);
  if (outcome == LoadOutcome::Blocked) {
    emit session.events().attention_needed({.kind = Attention::AccountBlocked, .message = {}});
    session.front_end().show_message("此号已经被封! 无法登陆游戏。");
    session.front_end().end_program(kExitEndedByRule);
  }
  return outcome;
}

LoadOutcome list_houses(AccountSession& session) {
  for (;;) {
    HouseListing listing =
        refresh_house_list(session.game(), session.player().data, session.definitions().industry_node_defs,
                           session.settings().auto_upgrade_houses, session.summary(), session.events());
    // Stored before the stop check, so the session takes over this listing even when the game has
    // been stopped.
    session.houses() = std::move(listing.houses);
    if (session.game().stopped()) return LoadOutcome::Stopped;
    // An upgrade leaves the player data and this listing out of date, so the loop repeats until a
    // pass reports no upgrade.
    if (!listing.house_upgraded_marker) return LoadOutcome::Loaded;
    if (const LoadOutcome read = read_player_data(session); read != LoadOutcome::Loaded) return read;
  }
}

LoadOutcome reload_player_and_tables(AccountSession& session) {
  if (const LoadOutcome read = read_player_data(session); read != LoadOutcome::Loaded) return read;
  if (const LoadOutcome listed = list_houses(session); listed != LoadOutcome::Loaded) return listed;
  const LoadOutcome rebuilt = rebuild_train_list(session.game(), session.player(), session.definitions().car_defs,
                                                 session.route_management_on(), false, session.route_names(),
                                                 session.trains());
  // Only a stop ends the reload here; after another outcome the tables are still refreshed and
  // Loaded is returned.
  if (rebuilt == LoadOutcome::Stopped) return rebuilt;
  session.refresh_tables();
  return LoadOutcome::Loaded;
}

LoadOutcome refresh_collections(AccountSession& session) {
  const Settings& settings = session.settings();
  // The four switches go in by position, so their order has to match what the loader expects.
  return load_collections(session.game(), true,
                          {settings.collect_city_home, settings.collect_animal_park, settings.collect_chinese_style,
                           settings.collect_cartoon},
                          session.player(), session.collections());
}

}  // namespace railmate
