#include "game/world.h"

#include <algorithm>
#include <cmath>

namespace sim {

const Friend* Player::find_friend(int64_t uid) const {
  auto found = std::find_if(friends.begin(), friends.end(), [uid](const Friend& f) { return f.uid == uid; });
  return found == friends.end() ? nullptr : &*found;
}

const Friend* Player::find_known_player(int64_t uid) const {
  if (const Friend* f = find_friend(uid)) return f;
  auto found = std::find_if(strangers.begin(), strangers.end(), [uid](const Friend& f) { return f.uid == uid; });
  return found == strangers.end() ? nullptr : &*found;
}

// Both ids must match; a train id paired with another route's id finds nothing.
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

void hand_out(std::deque<int64_t>& handed, int64_t value) {
  constexpr std::size_t kRemembered = 8;
  handed.push_back(value);
  // The ninth value pushes out the first, which was_handed_out then no longer accepts.
  if (handed.size() > kRemembered) handed.pop_front();
}

bool was_handed_out(const std::deque<int64_t>& handed, int64_t value) {
  return std::find(handed.begin(), handed.end(), value) != handed.end();
}

int64_t Pace::shortened(int64_t game_seconds) const {
  return std::max<int64_t>(1, std::llround(static_cast<double>(game_seconds) / compress));
}

int64_t Pace::day(int64_t unix_seconds) const {
  return static_cast<int64_t>(std::floor(static_cast<double>(unix_seconds + 8 * 3600) * compress / 86400));
}

}  // namespace sim
