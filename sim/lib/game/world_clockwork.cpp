#include "game/world_clockwork.h"

#include <algorithm>

namespace sim {

namespace {

constexpr int64_t kConfirmAfter = 30 * 60;
constexpr int64_t kRequestEvery = 2 * 3600;  // a friend's new route request
constexpr std::size_t kMostRequests = 5;

// Arrival is stamped with return_at, not `now`, so a late call still records the scheduled time.
void come_home(TrainWhereabouts& where, int64_t now) {
  if (!where.arr_here && where.arr_or && where.return_at <= now) {
    where.arr_here = where.return_at;
    where.arr_or.reset();
  }
}

// Needs at least one friend: size() - 1 would wrap around on an empty list.
void ask_for_route(Player& player, std::mt19937_64& random) {
  const auto& f = player.friends[std::uniform_int_distribution<std::size_t>(0, player.friends.size() - 1)(random)];
  Route route;
  route.oid = 6000000 + player.next_id++;
  route.fbuids.push_back(f.uid);
  player.requests.push_back({player.next_id++, f.uid, route.oid});
  player.routes.emplace(route.oid, std::move(route));
}

}  // namespace

void settle(Player& player, int64_t now, std::mt19937_64& random) {
  for (auto& train : player.local_trains) come_home(train.where, now);
  for (auto& train : player.route_trains) come_home(train.where, now);
  for (auto& [oid, route] : player.routes)
    if (route.pending && route.pending_since + player.pace.shortened(kConfirmAfter) <= now) route.pending.reset();
  while (player.next_request_at > 0 && player.next_request_at <= now) {
    if (!player.friends.empty() && player.requests.size() < kMostRequests) ask_for_route(player, random);
    player.next_request_at += player.pace.shortened(kRequestEvery);
  }
}

int available_power(const Collections& collections, int64_t now) {
  int64_t period = std::max(1, collections.resume_minutes) * 60;
  return static_cast<int>(std::clamp<int64_t>((now - collections.power_time) / period, 0, collections.max_power));
}

void spend_power(Collections& collections, int points, int64_t now) {
  int64_t period = std::max(1, collections.resume_minutes) * 60;
  // Power beyond the maximum is lost, so start counting from a full store.
  collections.power_time = std::max(collections.power_time, now - collections.max_power * period);
  // With ten-minute periods and a maximum of 10, spending 2 after 35 minutes leaves 15: one point,
  // and five minutes towards the next.
  collections.power_time += points * period;
}

}  // namespace sim
