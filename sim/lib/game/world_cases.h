#pragma once

#include <cstdint>

namespace sim {

struct Player;

// Shapes of the world that make the rarer cases of the route and event features certain.
struct WorldCases {
  // The player's first seven routes, in this order (at least 25 friends, F0 … F24, and seven
  // route trains are needed): own routes with 19 (no F0) and 20 of 20 friends, one with F0's
  // invitation pending, one with F0 on it; then routes of friends the player joined: a small train
  // (car 1) with 3 friends whose last departure is 60 days ago, a larger one (car 2) with 10
  // friends that left an hour ago, and one (car 3) on its way to a friend.
  bool route_cases = false;
  int mooncake_ingredients = -1;  // each ingredient's count at the start; -1: the generator's
};

// Reshapes a generated player as `cases` asks.
void apply_world_cases(const WorldCases& cases, Player& player, int64_t now);

}  // namespace sim
