#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions.h"
#include "load_outcome.h"
#include "player_state.h"
#include "session/game_api.h"

namespace railmate {

class GameClient;

// Fetches MyDataList, read while it arrives on the HTTP client's thread (the calling thread
// keeps handling events), then applies the result: player data, clock offset, train-id batches,
// display, and credentials renewed meanwhile. Blocked (a blocked account), Failed (a
// reply that is not JSON) and Stopped leave the state as it was.
LoadOutcome load_player_data(GameClient& game, const std::vector<LevelDef>& levels, PlayerState& state);

// The player-data request, and the route-train page that stands in for a null trs.
GameRequest my_data_list_request();
GameRequest get_trains_data_request(std::string tok);

}  // namespace railmate
