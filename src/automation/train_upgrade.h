#pragma once

#include <string>

#include "game/definitions.h"
#include "session/game_api.h"
#include "train_record.h"

namespace railmate {

class GameClient;
class PlayEvents;

GameRequest train_upgrade_request(std::string tok, const TrainRecord& train, const CarDef& target);

// Asks the game to turn `train` into the kind at `target` (the kind chosen for upgrades, -1 for
// none) when that kind carries and runs at least as much; true when the game took it, which is
// told. Sent once.
bool upgrade_train(GameClient& game, const std::string& tok, const TrainRecord& train, const std::vector<CarDef>& cars,
                   int target, PlayEvents& events);

}  // namespace railmate
