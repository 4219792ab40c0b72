#include "game/world.h"

#include <algorithm>

namespace sim {

const Friend* Player::find_friend(int64_t uid) const {
  auto found = std::find_if(friends.begin(), friends.end(), [uid](const Friend& f) { return f.uid == uid; });
  return found == friends.end() ? nullptr : &*found;
}

RouteTrain* Player::find_route_train(int64_t id, int64_t oid) {
  auto found = std::find_if(route_trains.begin(), route_trains.end(),
                            [&](const RouteTrain& t) { return t.id == id && t.oid == oid; });
  return found == route_trains.end() ? nullptr : &*found;
}

LocalTrain* Player::find_local_train(int64_t id) {
  auto found = std::find_if(local_trains.begin(), local_trains.end(), [id](const LocalTrain& t) { return t.id == id; });
  return found == local_trains.end() ? nullptr : &*found;
}

Building* Player::find_building(int64_t id) {
  auto found = std::find_if(buildings.begin(), buildings.end(), [id](const Building& b) { return b.id == id; });
  return found == buildings.end() ? nullptr : &*found;
}

int64_t game_day(int64_t unix_seconds) { return (unix_seconds + 8 * 3600) / 86400; }

}  // namespace sim
