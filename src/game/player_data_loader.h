#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collection_kind.h"
#include "definitions.h"
#include "load_outcome.h"
#include "session/game_api.h"
#include "session/player_data.h"

namespace railmate {

class GameClient;

// The player's state that the feature code reads after a load.
struct PlayerState {
  PlayerData data;
  int32_t clock_offset = 0;  // seconds the game server's clock runs ahead of unix_now
  std::vector<std::string> train_id_batches;
  PlayerDisplay display;
  std::vector<CollectionKind> collection_progress;  // one entry per collection kind once hasCollect has been read
};

// Fetches MyDataList on a worker thread (run_and_wait; the calling thread keeps handling
// events), then applies the result on the calling thread: player data, clock offset, train-id
// batches, display, and credentials renewed meanwhile. Blocked (a blocked account), Failed (a
// reply that is not JSON) and Stopped leave the state as it was.
LoadOutcome load_player_data(GameClient& game, const std::vector<LevelDef>& levels, PlayerState& state);

// The player-data request, and the route-train page that stands in for a null trs.
GameRequest my_data_list_request();
GameRequest get_trains_data_request(std::string tok);

}  // namespace railmate
