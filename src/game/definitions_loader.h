#pragma once

#include <string_view>

#include "definitions.h"
#include "load_outcome.h"

namespace railmate {

class GameClient;

// Fetches the four definition files from the session's game server and replaces the tables and
// the offered train kinds; `saved_selection` is the account's 升级列车 setting. A failed fetch
// leaves its table empty and the load goes on: Loaded, or Stopped when the stop cut it short.
LoadOutcome load_definitions(GameClient& game, std::string_view saved_selection, DefinitionTables& tables,
                             TrainKindChoice& train_kinds);

}  // namespace railmate
