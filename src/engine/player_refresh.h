#pragma once

#include "game/load_outcome.h"

namespace railmate {

class Engine;

// Reads the player data into the engine and shows it. A blocked account shows its message and
// ends the program (Blocked).
LoadOutcome read_player_data(Engine& engine);

// Lists the houses, upgrading those that are due when the settings say so; while a listing
// upgraded a house, reads the player data and lists again.
LoadOutcome list_houses(Engine& engine);

// What the hang-up does now and then, and after a dispatch: player data and house list as
// above, then the train list with the route details it has, and the tables.
LoadOutcome reload_player_and_tables(Engine& engine);

// The collection lists, progress and wanted codes for the sets switched on, with the power.
LoadOutcome refresh_collections(Engine& engine);

}  // namespace railmate
