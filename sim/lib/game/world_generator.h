#pragma once

#include <cstdint>
#include <string>

#include "game/game_server.h"
#include "game/world.h"

namespace sim {

// The game user id of a QQ number on this game.
int64_t fbuid_of(const std::string& qq);

// A player's world, the same for the same options, seed and QQ number; times are placed
// around `now` so that some trains are home, some on their way and some houses full.
Player generate_player(const WorldOptions& options, const std::string& qq, int64_t now);

}  // namespace sim
