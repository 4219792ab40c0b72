/*
 * Reshapes an existing player into fixed situations that are otherwise hard to reach. The first
 * route trains, in list order, each take one shape from route_cases(), and shape_route() rewrites
 * both the train and the route it belongs to. Later trains stay as they are. The mooncake
 * ingredients are set independently of the routes.
 */
#include "game/world_cases.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "game/world.h"

namespace sim {

namespace {

constexpr int64_t kDay = 86400;

// One situation for a route and the player's train on it. pending is also a position in the
// friends list and must not appear in friends, as shape_route adds that stop itself.
struct RouteCase {
  bool own;
  std::vector<int> friends;  // positions in the friends list; an own route's owner comes first
  std::optional<int> pending;
  int ctid;
  int64_t ldo_ago;
  bool under_way;
};

// Both ends are included: range(7, 15) gives nine positions.
std::vector<int> range(int first, int last) {
  std::vector<int> positions;
  for (int i = first; i <= last; ++i) positions.push_back(i);
  return positions;
}

std::vector<RouteCase> route_cases() {
  return {
      {true, range(1, 18), {}, 1, kDay, false},            // 19 of 20
      {true, range(1, 19), {}, 1, kDay, false},            // 20 of 20: full
      {true, {1, 2, 3}, 0, 1, kDay, false},                // F0 invited, not yet confirmed
      {true, {0, 4}, {}, 1, kDay, false},                  // F0 is on it already
      {false, {5, 6}, {}, 1, 60 * kDay, false},            // joined, small, long idle
      {false, range(7, 15), {}, 2, 3600, false},           // joined, larger, recent
      {false, {16}, {}, 3, 3600, true},                    // joined, on its way
  };
}

void shape_route(const RouteCase& shape, Player& player, RouteTrain& train, int64_t now) {
  // The route must exist already; at() throws otherwise.
  Route& route = player.routes.at(train.oid);
  route.fbuids.clear();
  route.pending.reset();
  if (shape.own) route.fbuids.push_back(player.fbuid);
  for (int position : shape.friends) route.fbuids.push_back(player.friends.at(position).uid);
  train.sidx = 0;
  if (!shape.own) {
    // On a joined route the player comes after the listed friends: with friends {5, 6} the index
    // is 2.
    train.sidx = static_cast<int>(route.fbuids.size());
    route.fbuids.push_back(player.fbuid);
  }
  if (shape.pending) {
    const int64_t uid = player.friends.at(*shape.pending).uid;
    // Listed as a stop and marked pending, the same state train_extend leaves behind.
    route.fbuids.push_back(uid);
    route.pending = uid;
    route.pending_since = now;
  }
  train.ctid = shape.ctid;
  train.ldo = now - shape.ldo_ago;
  // Clears the trip count as well as any earlier journey.
  train.where = {};
  if (shape.under_way) {
    // Away at the route's first stop, its owner, and due home in an hour.
    train.where.arr_or = route.fbuids.front();
    train.where.return_at = now + 3600;
  } else {
    // Home for a minute already, so ready() is true at now.
    train.where.arr_here = now - 60;
  }
}

}  // namespace

void apply_world_cases(const WorldCases& cases, Player& player, int64_t now) {
  if (cases.route_cases) {
    const auto shapes = route_cases();
    if (player.friends.size() < 25 || player.route_trains.size() < shapes.size())
      throw std::invalid_argument("the route cases need 25 friends and 7 route trains");
    for (std::size_t i = 0; i < shapes.size(); ++i) shape_route(shapes[i], player, player.route_trains[i], now);
  }
  // A negative number leaves the ingredients alone, while 0 empties all five.
  if (cases.mooncake_ingredients >= 0) player.midautumn.ingredients.fill(cases.mooncake_ingredients);
}

}  // namespace sim
