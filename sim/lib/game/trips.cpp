#include "game/trips.h"

#include <algorithm>

#include "game/catalog.h"

namespace sim {

namespace {

int64_t base_trip(int ctid, bool short_trips) {
  const CarKind* car = find_car(ctid);
  // An unknown kind runs at 60: 5400 seconds, or 40 on short trips. The lower bound of 1 prevents
  // division by zero.
  return (short_trips ? 2400 : 3600 * 90) / std::max(1, car ? car->kph : 60);
}

}  // namespace

int64_t local_trip_seconds(const LocalTrain& train, const Pace& pace) {
  const int64_t per_stop = pace.short_trips ? 5 : 300;
  return pace.shortened(base_trip(train.ctid, pace.short_trips) + per_stop * static_cast<int64_t>(train.fbuids.size()));
}

int64_t route_trip_seconds(const RouteTrain& train, const Pace& pace) {
  return pace.shortened(base_trip(train.ctid, pace.short_trips) + (pace.short_trips ? 30 : 1800));
}

bool ready(const TrainWhereabouts& where, int64_t now) {
  return where.arr_here && !where.arr_or && *where.arr_here <= now;
}

}  // namespace sim
