#pragma once

#include "game/load_outcome.h"

namespace railmate {

class AccountSession;

// Reads the player data into the session and shows it. A blocked account shows its message and
// ends the account (Blocked).
LoadOutcome read_player_data(AccountSession& session);

// Lists the houses, upgrading those that are due when the settings say so; while a listing
// upgraded a house, reads the player data and lists again.
LoadOutcome list_houses(AccountSession& session);

// What the hang-up does now and then, and after a dispatch: player data and house list as
// above, then the train list with the route details it has, and the tables.
LoadOutcome reload_player_and_tables(AccountSession& session);

// The collection lists, progress and wanted codes for the sets switched on, with the power.
LoadOutcome refresh_collections(AccountSession& session);

}  // namespace railmate
