#pragma once

#include <array>
#include <string>

#include "collections_state.h"
#include "load_outcome.h"
#include "session/game_api.h"

namespace railmate {

class GameClient;
struct PlayerState;

GameRequest has_collect_request(std::string tok);

// Posts hasCollect once. A usable reply always renews the collecting power in the player data;
// with `refresh_lists` it also rebuilds the lists, the player's collection progress and the
// wanted codes, for the sets switched on in `sets_on`. Anything else changes nothing (Failed).
LoadOutcome load_collections(GameClient& game, bool refresh_lists, const std::array<bool, kCollectionSets>& sets_on,
                             PlayerState& player, CollectionsState& state);

}  // namespace railmate
