#include <algorithm>
#include <map>
#include <optional>

#include "game/catalog.h"
#include "game/game_request.h"
#include "game/passenger_entry.h"
#include "game/trips.h"

namespace sim {

namespace json = boost::json;

namespace {

// One departure as the client tells it: "ct" gives the passengers who board, "pl" those who stay
// behind.
struct Load {
  std::vector<std::pair<int, int64_t>> carried;  // code, count
  // Sum of the counts in carried, kept while reading so that it can be checked after each entry.
  int64_t total = 0;
  // Becomes the player's whole platform in collect, so it has to be checked as strictly as the
  // boarding passengers.
  std::vector<Passenger> left;
};

// Codes a passenger of this player can have: made by one of the player's placed houses, one of
// the kinds every house makes, or waiting on the platform already.
bool could_carry(const Player& player, int code) {
  auto universal = universal_cargo();
  if (std::find(universal.begin(), universal.end(), code) != universal.end()) return true;
  for (const auto& passenger : player.platform)
    if (passenger.code == code) return true;
  auto table = industry_levels();
  for (const auto& building : player.buildings) {
    // A building that is not placed, or whose pid has no industry index, adds no kinds and is
    // passed over.
    auto index = building.placed() ? industry_index(building.pid) : std::nullopt;
    if (index && std::find(table[*index].cargo.begin(), table[*index].cargo.end(), code) != table[*index].cargo.end())
      return true;
  }
  return false;
}

// Reads and checks both lists; the returned load holds only known codes that could_carry accepts,
// and its total is at most the platform's capacity.
Load read_load(const GameRequest& request) {
  const Player& player = request.player;
  const int64_t most = player.platform_capacity();
  Load load;
  for (const auto& member : request.body.object("ct")) {
    auto code = whole_number(member.key());
    int64_t count = integer_of(member.value(), "ct");
    // Unknown codes have to stop here, because pay_for uses the result of find_cargo without a
    // null check.
    if (!code || !find_cargo(static_cast<int>(*code)) || count < 1 || count > most)
      throw Refusal{res::refused, "wrong passengers"};
    if (!could_carry(player, static_cast<int>(*code)))
      throw Refusal{res::refused, "passengers of a kind none of your houses makes"};
    load.carried.emplace_back(static_cast<int>(*code), count);
    load.total += count;  // each at most a platform's worth, so no sum can wrap
    // Tested inside the loop: on a platform for 50, entries of 30 and 30 are refused at the second
    // one.
    if (load.total > most) throw Refusal{res::refused, "more passengers than a platform holds"};
  }
  // Marks on the stored platform, summed by code. Each marked entry of "pl" uses one up: with a
  // sum of 2 for a code, two marked passengers pass and a third finds 0 and is refused. A code
  // without an entry starts at 0.
  std::map<int, int> carded;
  for (const auto& passenger : player.platform) carded[passenger.code] += passenger.mark;
  for (const auto& entry : request.body.array("pl")) {
    Passenger passenger = platform_entry(entry);
    if (!could_carry(player, passenger.code))
      throw Refusal{res::refused, "passengers of a kind none of your houses makes"};
    if (passenger.mark != 0 && carded[passenger.code]-- < 1)
      throw Refusal{res::refused, "a card mark on a passenger the game never carded"};
    load.left.push_back(passenger);
  }
  return load;
}

// A train takes exactly its capacity, or everybody when the game's platform is full.
void check_load(const Load& load, const Player& player, int capacity) {
  int64_t on_platform = load.total + static_cast<int64_t>(load.left.size());
  // Full by the client's count. The exception below also needs the stored platform to be full, so
  // a client can't claim a full platform alone. With a capacity of 20 and room for 50, 20 boarding
  // and 10 staying pass, while 12 boarding and 10 staying are refused, as 22 is not 50.
  bool full = on_platform == player.platform_capacity();
  if (load.total < 1 || on_platform > player.platform_capacity()) throw Refusal{res::refused, "wrong passengers"};
  if (load.total != capacity &&
      (!full || static_cast<int64_t>(player.platform.size()) != player.platform_capacity()))
    throw Refusal{res::refused, "a train takes its capacity, or a full platform"};
}

struct Pay {
  int64_t exp = 0, cash = 0;
};

// Multiplies before dividing, so experience is rounded down once. For 20 passengers worth 2 each,
// a bonus of 10 and 2 stops, it is 40 * 130 / 100 = 52. With a kph of 90 the cash is 200 + 9 + 10
// = 219.
Pay pay_for(const Load& load, const CarKind& car, std::size_t stops) {
  Pay pay;
  for (auto [code, count] : load.carried) pay.exp += count * find_cargo(code)->xp;
  pay.exp = pay.exp * (100 + car.xp_bonus + 10 * static_cast<int64_t>(stops)) / 100;
  pay.cash = load.total * 10 + car.kph / 10 + 5 * static_cast<int64_t>(stops);
  return pay;
}

void collect(GameRequest& request, const Load& load, const Pay& pay) {
  Player& player = request.player;
  player.cash += pay.cash;
  player.exp += pay.exp;
  player.platform = load.left;
  // The reply sends this same time as "las", so it is also entered in handed_las.
  player.las = request.now;
  hand_out(player.handed_las, player.las);
}

// The first friend among a local train's stops (the game's own characters have negative ids).
std::optional<int64_t> friend_stop(const Player& player, const LocalTrain& train) {
  for (auto uid : train.fbuids)
    if (player.find_friend(uid)) return uid;
  return std::nullopt;
}

// Turns an unknown kind into a refusal, so callers get a reference and need no null check.
const CarKind& car_of(int ctid) {
  const CarKind* car = find_car(ctid);
  if (!car) throw Refusal{res::not_found, "unknown train kind"};
  return *car;
}

}  // namespace

json::object loc_train_dispatch(GameRequest& request) {
  LocalTrain* train = request.player.find_local_train(request.body.integer("ltid"));
  if (!train) throw Refusal{res::not_found, "no such train"};
  if (!ready(train->where, request.now)) throw Refusal{res::refused, "train is not home"};
  const CarKind& car = car_of(train->ctid);
  Load load = read_load(request);
  check_load(load, request.player, car.capacity());
  Pay pay = pay_for(load, car, train->fbuids.size());
  collect(request, load, pay);
  int64_t back = request.now + local_trip_seconds(*train, request.player.pace);
  ++train->where.trips;
  auto host = request.options.local_trains_visit_friends ? friend_stop(request.player, *train) : std::nullopt;
  if (host) {
    train->where.arr_here.reset();
    train->where.arr_or = *host;
    train->where.return_at = back;
    return json::object{{"res", 0},           {"exp", pay.exp},  {"cash", pay.cash},
                        {"las", request.now}, {"arr_or", *host}, {"ltid", train->id}};
  }
  train->where.arr_here = back;
  return json::object{{"res", 0},         {"exp", pay.exp},     {"cash", pay.cash},
                      {"arr_here", back}, {"las", request.now}, {"ltid", train->id}};
}

json::object train_dispatch(GameRequest& request) {
  Player& player = request.player;
  if (!was_handed_out(player.handed_sync, request.body.integer("lts")))
    throw Refusal{res::unknown_time, "lts was never handed out"};
  RouteTrain* train = player.find_route_train(request.body.integer("sid"), request.body.integer("oid"));
  if (!train) throw Refusal{res::not_found, "no such train"};
  if (!ready(train->where, request.now)) throw Refusal{res::refused, "train is not home"};
  const CarKind& car = car_of(train->ctid);
  Load load = read_load(request);
  check_load(load, player, car.capacity());
  const Route& route = player.routes.at(train->oid);
  std::vector<int64_t> others;
  for (auto uid : route.fbuids)
    if (uid != player.fbuid && route.pending != uid) others.push_back(uid);
  Pay pay = pay_for(load, car, others.size());
  collect(request, load, pay);
  train->ldo = request.now;
  int64_t trip = route_trip_seconds(*train, request.player.pace);
  // Every other trip calls at a friend's station first and comes home from there.
  if (!others.empty() && train->where.trips++ % 2 == 1) {
    int64_t host = others[train->where.trips % others.size()];
    train->where.arr_here.reset();
    train->where.arr_or = host;
    train->where.return_at = request.now + trip;
    return json::object{{"res", 0},           {"exp", pay.exp}, {"cash", pay.cash},
                        {"las", request.now}, {"arr_or", host}, {"sid", train->id}};
  }
  train->where.arr_here = request.now + trip;
  return json::object{{"res", 0},           {"exp", pay.exp},  {"cash", pay.cash}, {"arr_here", request.now + trip},
                      {"las", request.now}, {"sid", train->id}};
}

}  // namespace sim
