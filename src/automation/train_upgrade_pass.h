#pragma once

#include <string_view>
#include <vector>

#include "game/definitions.h"
#include "train_record.h"
#include "train_upgrade_rule.h"

namespace railmate {

class GameClient;
class PlayEvents;

// The train upgrade pass of a table refresh: asks the game, once each and in list order, to
// upgrade every train of `trains` that the switches select to the kind named `kind` (升级列车).
// Returns how many upgrades the game took; each is told through `events`.
int upgrade_trains(GameClient& game, const std::string& tok, const std::vector<TrainRecord>& trains,
                   const std::vector<CarDef>& cars, const TrainUpgradeSwitches& switches, std::string_view kind,
                   PlayEvents& events);

}  // namespace railmate
