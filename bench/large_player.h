#pragma once

// A large player on a simulated game site, its session open and its definitions, player data,
// friends and houses loaded, as the benchmarks of the game state and of the play need it.

#include <vector>

#include "large_game_site.h"

#include "automation/house_upgrade.h"
#include "automation/train_list.h"
#include "engine/engine.h"
#include "game/definitions_loader.h"
#include "game/friends_loader.h"
#include "game/player_data_loader.h"
#include "session/game_client.h"

namespace railmate::bench {

struct LargePlayer {
  explicit LargePlayer(const sim::WorldOptions& world) : site(world) {
    GameClient& client = account.game();
    load_definitions(client, "", tables, kinds);
    load_player_data(client, tables.levels, account.player());
    load_friends(client, friends);
    fill_friend_checklist(friends);
    houses = refresh_house_list(client, account.player().data, tables.industry_node_defs, false, summary, account.events())
                 .houses;
  }

  RouteNames names() { return RouteNames{friends.friends, account.game().session().fbuid, "Me"}; }

  LargeGameSite site;
  Engine& engine = site.engine;
  AccountSession& account = site.account;
  DefinitionTables tables;
  TrainKindChoice kinds;
  FriendsState friends{tables.levels};
  PlayerSummary summary;
  std::vector<HouseRecord> houses;
};

}  // namespace railmate::bench
