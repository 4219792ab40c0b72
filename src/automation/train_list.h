#pragma once

#include <string>
#include <vector>

#include "game/friends.h"
#include "game/load_outcome.h"
#include "game/player_state.h"
#include "route_details.h"
#include "session/game_api.h"
#include "train_record.h"

namespace railmate {

class GameClient;

// The player's trains and the route details last fetched for them.
// Not copied: the trains point into the details.
struct TrainList {
  TrainList() = default;
  TrainList(const TrainList&) = delete;
  TrainList& operator=(const TrainList&) = delete;

  std::vector<TrainRecord> trains;
  std::vector<RouteDetail> route_details;  // reused by rebuilds that do not fetch
};

// TrainDetailsList for one batch of route ids, sent as bare numbers.
GameRequest train_details_request(std::string tok, std::string batch);

// Fetches the details of every batch (posting each until the game accepts it) and applies them
// to the trains. The names are put in on a worker thread, from a copy of the friends, so the
// calling thread keeps handling events. A batch whose reply is not accepted adds nothing.
LoadOutcome fetch_route_details(GameClient& game, const PlayerState& player, const RouteNames& names, TrainList& list);

// Rebuilds the trains from the player data; with route management on, fetches the route details
// anew or re-applies the last ones.
LoadOutcome rebuild_train_list(GameClient& game, const PlayerState& player, const std::vector<CarDef>& cars,
                               bool route_management_on, bool fetch_details, const RouteNames& names, TrainList& list);

}  // namespace railmate
