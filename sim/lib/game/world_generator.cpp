#include "game/world_generator.h"

#include <algorithm>
#include <array>
#include <random>

#include "game/catalog.h"

namespace sim {

namespace {

// Multiplication wraps modulo 2^64 by design of unsigned arithmetic. Both the seed and fbuid_of
// depend on this hash, so changing it gives every player another id and another world.
uint64_t fnv1a(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

class Generator {
 public:
  Generator(const WorldOptions& options, const std::string& qq, int64_t now)
      : options_(options), random_(options.seed ^ fnv1a(qq)), now_(now) {
    player_.qq = qq;
    player_.fbuid = fbuid_of(qq);
    player_.is_vip = options.vip != VipKind::None;
    player_.is_year_vip = options.vip == VipKind::Yearly;
  }

  Player run() {
    // Must come first: it sets next_id, from which the later steps take their ids.
    make_player();
    make_friends();
    make_buildings();
    make_local_trains();
    make_route_trains();
    make_requests();
    make_collections();
    apply_world_cases(options_.cases, player_, now_);
    // A member is not moved implicitly on return, and the move leaves player_ spent, so run() is
    // good for one call.
    return std::move(player_);
  }

 private:
  // Both ends are included and low must not exceed high. The standard leaves the distribution's
  // algorithm to the library, so worlds repeat only with the same one.
  int64_t between(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }
  bool chance(int percent) { return between(1, 100) <= percent; }
  int64_t new_id() { return player_.next_id++; }

  std::string chinese_name() {
    static const std::array<std::string_view, 12> family = {"王", "李", "张", "刘", "陈", "杨",
                                                            "赵", "黄", "周", "吴", "徐", "孙"};
    static const std::array<std::string_view, 16> given = {
        "小明", "丽丽", "伟", "芳", "强", "静", "磊", "娜", "晨", "阳光", "小燕", "海涛", "雪", "建国", "子涵", "一鸣"};
    return std::string(family[between(0, family.size() - 1)]) + std::string(given[between(0, given.size() - 1)]);
  }

  // At least one buyable kind must have an id up to `highest`, or the index range below would wrap
  // around.
  int buyable_car(int highest) {
    std::vector<int> ids;
    for (const auto& car : car_kinds())
      if (car.buyable() && car.id <= highest) ids.push_back(car.id);
    return ids[between(0, ids.size() - 1)];
  }

  TrainWhereabouts whereabouts(bool may_visit_friend, int64_t friend_uid) {
    TrainWhereabouts where;
    where.trips = static_cast<int>(between(0, 40));
    int64_t roll = between(1, 100);
    // The demo's trains are all home within a minute.
    int64_t longest = options_.demo ? 60 : 3 * 3600;
    if (roll <= 55)
      where.arr_here = now_ - between(30, longest);
    else if (roll <= 90 || !may_visit_friend)
      where.arr_here =
          now_ + player_.pace.shortened(between(options_.demo ? 10 : 300, options_.demo ? longest : 2 * 3600));
    else {
      where.arr_or = friend_uid;
      where.return_at = now_ + player_.pace.shortened(between(options_.demo ? 20 : 600, longest));
    }
    return where;
  }

  void make_player() {
    player_.next_id = 1000000 + between(0, 999) * 1000;
    player_.name = chinese_name() + "站长";
    player_.exp = level_thresholds()[19] + between(0, 5000);
    player_.cash = (options_.demo ? 500000 : 60000) + between(0, 20000);
    player_.sl = 5;
    player_.pace = {.short_trips = options_.demo, .compress = options_.compress};
    player_.sec = between(10, 99);
    player_.las = options_.never_dispatched ? 0 : now_ - 30;
  }

  void make_friends() {
    for (int i = 0; i < options_.friends; ++i) {
      Friend f;
      // Steps of 17 with an offset of 1 to 16 never collide: friend 0 gets 30000001 to 30000016,
      // friend 1 starts at 30000018.
      f.uid = 30000000 + i * 17 + between(1, 16);
      f.first_name = chinese_name();
      // The 13 test wins over the 3 test: friend 18 gets no qzonename, while friend 3 repeats the
      // first name.
      if (i % 13 != 5) f.qzonename = i % 3 == 0 ? f.first_name : chinese_name() + "的小站";
      f.exp = between(0, level_thresholds()[40]);
      f.cash = between(100, 500000);
      f.is_vip = chance(30);
      // The second draw happens only for VIPs, so about 15% of all friends are yearly ones.
      f.is_year_vip = f.is_vip && chance(50);
      if (f.is_vip) f.vip_level = static_cast<int>(between(1, 7));
      player_.friends.push_back(std::move(f));
    }
  }

  // Falls back to -101, a negative stop that matches no generated friend, so callers need no check
  // for an empty list.
  int64_t some_friend() {
    return player_.friends.empty() ? -101 : player_.friends[between(0, player_.friends.size() - 1)].uid;
  }

  void make_buildings() {
    Building station;
    station.id = new_id();
    station.pid = 901;
    station.iu = 0;
    station.created = station.updated = now_ - 86400 * 30;
    station.ht = now_;
    player_.buildings.push_back(station);
    const auto table = industry_levels();
    for (int i = 0; i < options_.houses; ++i) {
      int kind = 100 * (1 + i % 8);
      // The demo's houses are past their first level, full, and every other one ready to move up.
      int level = static_cast<int>(between(options_.demo ? 2 : 1, 3));
      // The table must hold every kind from 100 to 800 at levels 1 to 3, as the index is used
      // unchecked: house 9 at level 3 looks up 203.
      const auto& def = table[*industry_index(kind + level)];
      Building house;
      house.id = new_id();
      house.pid = def.id;
      // May pass the goal by up to 5, so some houses already have enough points for the next
      // level.
      house.hc = between(0, def.harvest_points_to_next + 5);
      house.ht = now_ - between(0, 40 * 60);
      if (options_.demo) {
        house.ht = now_ - 3600;
        if (i % 2 == 0) house.hc = def.harvest_points_to_next;
      }
      // Fills rows of 24 from (1, 1): house 24 lands on (1, 2).
      house.x = 1 + i % 24;
      house.y = 1 + i / 24;
      house.created = now_ - 86400 * between(2, 200);
      house.updated = now_ - between(0, 86400);
      player_.buildings.push_back(house);
    }
  }

  void make_local_trains() {
    for (int i = 0; i < options_.local_trains; ++i) {
      LocalTrain train;
      train.id = new_id();
      train.ctid = buyable_car(4);
      int stops = static_cast<int>(between(0, 4));
      // Odd positions take friends and even ones a number from -101 to -103, so a train with fewer
      // than two stops has no friend yet.
      for (int s = 0; s < stops; ++s) train.fbuids.push_back(s % 2 ? some_friend() : -101 - between(0, 2));
      train.where = whereabouts(false, 0);
      if (i == 0) {
        train.where.arr_here = now_ - 60;  // one train always waits at the start
        if (options_.local_trains_visit_friends && !player_.friends.empty() && !has_friend_stop(train))
          train.fbuids.push_back(some_friend());
      }
      player_.local_trains.push_back(std::move(train));
    }
  }

  void make_route_trains() {
    for (int i = 0; i < options_.route_trains; ++i) {
      Route route;
      route.oid = 5000000 + i;
      RouteTrain train;
      train.id = new_id();
      train.oid = route.oid;
      train.ctid = buyable_car(9);
      train.item_id = 9000000 + i;
      train.ldo = now_ - between(3600, 86400 * 20);
      bool own = player_.friends.empty() || chance(70);
      // Repeated picks are skipped below, so this is an upper bound; with the player added, a
      // route never exceeds 20 stops.
      int others = player_.friends.empty() ? 0 : static_cast<int>(between(1, 19));
      if (own) route.fbuids.push_back(player_.fbuid);
      for (int k = 0; k < others; ++k) {
        int64_t uid = some_friend();
        if (std::find(route.fbuids.begin(), route.fbuids.end(), uid) == route.fbuids.end()) route.fbuids.push_back(uid);
      }
      if (!own) {
        // The player is appended last on someone else's route, so the old size is their index: 4
        // after four friends.
        train.sidx = static_cast<int>(route.fbuids.size());
        route.fbuids.push_back(player_.fbuid);
      } else if (route.fbuids.size() < 20 && !player_.friends.empty() && chance(10)) {
        // A friend already on the route is not invited, so fewer than 10% of the eligible routes
        // end up pending.
        int64_t uid = some_friend();
        if (std::find(route.fbuids.begin(), route.fbuids.end(), uid) == route.fbuids.end()) {
          route.fbuids.push_back(uid);
          route.pending = uid;
          // Counting from `now`, settle confirms this invitation 30 minutes later.
          route.pending_since = now_;
        }
      }
      // Has to read the stops before the next line moves the route away.
      train.where = whereabouts(route.fbuids.size() > 1, route.fbuids.size() > 1 ? route.fbuids[1] : 0);
      player_.routes.emplace(route.oid, std::move(route));
      player_.route_trains.push_back(std::move(train));
    }
  }

  bool has_friend_stop(const LocalTrain& train) const {
    return std::any_of(train.fbuids.begin(), train.fbuids.end(), [&](int64_t uid) { return player_.find_friend(uid); });
  }

  void make_requests() {
    if (options_.stranger_route_request) {
      Friend stranger;
      stranger.uid = 70000000 + between(0, 999999);
      stranger.first_name = stranger.qzonename = chinese_name() + "的车站";
      player_.strangers.push_back(stranger);
      ask_for_route(stranger.uid);
    }
    if (player_.friends.empty()) return;
    for (int i = 0; i < options_.pending_route_requests; ++i) ask_for_route(some_friend());
    player_.next_request_at = now_ + player_.pace.shortened(2 * 3600);
  }

  void ask_for_route(int64_t uid) {
    Route route;
    // The route is stored at once under the oid the request carries, so the request can be
    // resolved to its stops.
    route.oid = 6000000 + new_id();
    route.fbuids.push_back(uid);
    player_.requests.push_back({new_id(), uid, route.oid});
    player_.routes.emplace(route.oid, std::move(route));
  }

  void make_collections() {
    auto& collections = player_.collections;
    for (const auto& kind : collection_kinds())
      if (kind.set <= 2) collections.counts[kind.key] = static_cast<int>(between(kind.goal / 2, kind.goal));
    collections.has[1] = 1;
    collections.power_time = now_ - 6 * collections.resume_minutes * 60;
    player_.daily.last_day = player_.pace.day(now_) - 1;
    player_.daily.con_days = 3;
    player_.midautumn.ingredients = {2, 1, 1, 0, 1};
    player_.midautumn.mooncakes = 3;
  }

  // Held by reference, so the options must outlive the generator; generate_player uses it within a
  // single expression.
  const WorldOptions& options_;
  std::mt19937_64 random_;
  int64_t now_;
  Player player_;
};

}  // namespace

// Gives 80000000 to 89999999, independent of the seed and options; two numbers can share an id.
int64_t fbuid_of(const std::string& qq) { return 80000000 + static_cast<int64_t>(fnv1a(qq) % 10000000); }

Player generate_player(const WorldOptions& options, const std::string& qq, int64_t now) {
  return Generator(options, qq, now).run();
}

}  // namespace sim
