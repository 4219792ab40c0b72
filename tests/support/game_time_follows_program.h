#pragma once

#include "core/clock.h"
#include "game/game_clock.h"
#include "simulator.h"

namespace railmate::testing_support {

// Both game sites keep the time they have now but from here on move only with the program's
// manual clock, waits included. Otherwise the game lags behind the program's idea of its time:
// the program offers passengers no house has ready yet, or sends trains that are not home.
// The simulator must outlive the program that owns `clock`.
inline void game_time_follows(sim::Simulator& simulator, const Clock& clock) {
  for (sim::GameServer* game : {&simulator.qzone_game(), &simulator.alumni_game()})
    game->clock().follow([&clock] { return unix_now(clock); });
}

}  // namespace railmate::testing_support
