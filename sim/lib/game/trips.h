#pragma once

#include <cstdint>

#include "game/world.h"

namespace sim {

// How long a train is away: faster kinds come back sooner, every stop adds a little. Short
// trips (the demo world's) last about a minute; a compressed world's are shorter still.
int64_t local_trip_seconds(const LocalTrain& train, const Pace& pace);
int64_t route_trip_seconds(const RouteTrain& train, const Pace& pace);

// A train is ready to leave when it is home and its arrival time has passed.
bool ready(const TrainWhereabouts& where, int64_t now);

}  // namespace sim
