#pragma once

#include <array>
#include <string>
#include <vector>

#include "collections.h"
#include "item_list_model.h"
#include "load_outcome.h"
#include "session/game_api.h"

namespace railmate {

class GameClient;
struct PlayerState;

// The four set lists (城市之家, 动物乐园, 中国风, 动画总动员) and the passenger codes still wanted.
struct CollectionsState {
  std::array<ItemListModel, kCollectionSets> lists;
  std::string wanted_codes;  // empty: no preference
};

GameRequest has_collect_request(std::string tok);

// Posts hasCollect once. A usable reply always renews the collecting power in the player data;
// with `refresh_lists` it also rebuilds the lists, the player's collection progress and the
// wanted codes, for the sets switched on in `sets_on`. Anything else changes nothing (Failed).
LoadOutcome load_collections(GameClient& game, bool refresh_lists, const std::array<bool, kCollectionSets>& sets_on,
                             PlayerState& player, CollectionsState& state);

}  // namespace railmate
