#pragma once

#include <cstdint>
#include <random>

#include "game/world.h"

namespace sim {

// Brings a player's world up to `now`: trains visiting friends come home, invited friends
// confirm, friends ask to share their routes.
void settle(Player& player, int64_t now, std::mt19937_64& random);

// Collecting power: one point per resume period since power_time, up to the maximum.
int available_power(const Collections& collections, int64_t now);
void spend_power(Collections& collections, int points, int64_t now);

}  // namespace sim
