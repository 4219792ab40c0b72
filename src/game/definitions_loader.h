#pragma once

#include <string_view>

#include "game/definitions.h"

namespace railmate {

struct GameServices;

// Fetches the four definition files from the session's game server and replaces the tables and
// the offered train kinds; `saved_selection` is the account's 升级列车 setting. A failed fetch
// leaves its table empty and the load goes on.
void load_definitions(GameServices& services, std::string_view saved_selection, DefinitionTables& tables,
                      TrainKindChoice& train_kinds);

}  // namespace railmate
