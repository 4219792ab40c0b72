#include <algorithm>

#include "game/catalog.h"
#include "game/game_request.h"
#include "game/passenger_entry.h"
#include "game/request_signal.h"
#include "game/world_clockwork.h"

namespace sim {

namespace json = boost::json;

namespace {

// Completing every kind of a set counts the set once more and starts it afresh.
void count_card(Collections& collections, const CollectionKind& card) {
  ++collections.counts[card.key];
  for (const auto& kind : collection_kinds())
    if (kind.set == card.set && collections.counts[kind.key] < kind.goal) return;
  ++collections.has[card.set];
  for (const auto& kind : collection_kinds())
    if (kind.set == card.set) collections.counts[kind.key] = 0;
}

// Passenger codes a house can put on the platform: its own kinds and the ones every house has.
bool produces(const IndustryLevel& house, int code) {
  auto universal = universal_cargo();
  return std::find(house.cargo.begin(), house.cargo.end(), code) != house.cargo.end() ||
         std::find(universal.begin(), universal.end(), code) != universal.end();
}

// The client offers the platform as it knows it with one house's load appended; a passenger
// the game refused stays in the offer, so one offer may carry up to a house's capacity of
// newcomers. Passengers leave only by dispatch and cards are marked only by getCargoMap.
void check_platform_change(const Player& player, const std::vector<Passenger>& offered) {
  const auto& current = player.platform;
  if (offered.size() < current.size()) throw Refusal{res::wrong_platform, "passengers leave only by train"};
  for (std::size_t i = 0; i < current.size(); ++i)
    if (offered[i].code != current[i].code || offered[i].mark != current[i].mark)
      throw Refusal{res::wrong_platform, "waiting passengers cannot change"};
  std::vector<int> newcomers;
  for (std::size_t i = current.size(); i < offered.size(); ++i) {
    if (offered[i].mark != 0) throw Refusal{res::wrong_platform, "a new passenger has no card yet"};
    newcomers.push_back(offered[i].code);
  }
  if (newcomers.empty()) return;
  auto table = industry_levels();
  for (const auto& building : player.buildings) {
    auto index = industry_index(building.pid);
    if (!index || table[*index].cargo.empty() || newcomers.size() > static_cast<std::size_t>(table[*index].capacity))
      continue;
    if (std::all_of(newcomers.begin(), newcomers.end(), [&](int code) { return produces(table[*index], code); }))
      return;
  }
  throw Refusal{res::wrong_platform, "no house of yours makes these passengers at once"};
}

}  // namespace

void verify_signal(const GameRequest& request, std::string_view payload) {
  auto expected =
      request_signal(payload, request.secrets.signal_salt, request.secrets.signal_marker, request.player.sec);
  if (request.body.string("signal") != expected) throw Refusal{res::bad_signal, "bad signal"};
}

json::object platform_update(GameRequest& request) {
  std::vector<Passenger> platform;
  for (const auto& value : request.body.array("pl")) platform.push_back(platform_entry(value));
  // The signal covers the bytes sent, not what a reader makes of them.
  verify_signal(request, request.body.raw("pl"));
  if (static_cast<int>(platform.size()) > request.player.platform_capacity())
    throw Refusal{res::refused, "platform is full"};
  check_platform_change(request.player, platform);
  request.player.platform = std::move(platform);
  ++request.player.sec;
  request.player.las = request.now;
  return json::object{{"res", 0}};
}

json::object industries_update(GameRequest& request) {
  Player& player = request.player;
  struct Change {
    Building* building;
    std::optional<int64_t> hc;
    int x = 0, y = 0;
  };
  std::vector<Change> changes;
  for (const auto& member : request.body.object("ins")) {
    auto id = whole_number(member.key());
    Building* building = id ? player.find_building(*id) : nullptr;
    if (!building) throw Refusal{res::not_found, "no building " + std::string(member.key())};
    if (!member.value().is_object() || !member.value().get_object().contains("str"))
      throw Refusal{res::bad_request, "bad member ins"};
    const auto& str = member.value().get_object().at("str");
    Change change{building, std::nullopt};
    if (str.is_string()) {
      // "x,y": where a new building stands; only an upgraded house waits for its place
      if (building->x != 0 || building->y != 0) throw Refusal{res::refused, "the building has its place"};
      std::string_view pos = str.get_string();
      auto comma = pos.find(',');
      auto x = whole_number(pos.substr(0, comma));
      auto y = comma == std::string_view::npos ? std::nullopt : whole_number(pos.substr(comma + 1));
      if (!x || !y || *x < 0 || *y < 0) throw Refusal{res::bad_request, "bad position"};
      change.x = static_cast<int>(*x);
      change.y = static_cast<int>(*y);
    } else {
      // harvest points after a load: never fewer, never more than a platform can take at once
      int64_t hc = integer_of(str, "str");
      if (hc < building->hc || hc > building->hc + player.platform_capacity())
        throw Refusal{res::refused, "bad harvest points"};
      change.hc = hc;
    }
    changes.push_back(change);
  }
  for (const auto& change : changes) {
    if (change.hc) {
      change.building->hc = *change.hc;
      change.building->ht = request.now;
    } else {
      change.building->x = change.x;
      change.building->y = change.y;
      change.building->iu = 1;
    }
    change.building->updated = request.now;
  }
  return json::object{{"res", 0}, {"updated", changes.size()}};
}

json::object get_cargo_map(GameRequest& request) {
  Player& player = request.player;
  int64_t code = request.body.integer("cargoID");
  verify_signal(request, "{\"cargoID\":" + std::to_string(code) + "}");
  const CollectionKind* card = collection_kind_of(static_cast<int>(code));
  if (!card) throw Refusal{res::refused, "no card for this passenger"};
  auto waiting = std::find_if(player.platform.begin(), player.platform.end(),
                              [&](const Passenger& p) { return p.code == code && p.mark == 0; });
  if (waiting == player.platform.end()) throw Refusal{res::refused, "passenger is not on the platform"};
  if (available_power(player.collections, request.now) < card->tier) throw Refusal{res::no_power, "您的幸福指数不足"};
  ++player.sec;
  waiting->mark = 1;
  spend_power(player.collections, card->tier, request.now);
  count_card(player.collections, *card);
  int64_t exp = 5 * find_cargo(static_cast<int>(code))->xp;
  player.exp += exp;
  return json::object{{"res", 0}, {"cargoID", code}, {"exp", exp}};
}

json::object has_collect(GameRequest& request) {
  const Collections& collections = request.player.collections;
  json::object sets;
  for (int set = 1; set <= 4; ++set) {
    json::object items;
    for (const auto& kind : collection_kinds()) {
      if (kind.set != set) continue;
      auto found = collections.counts.find(kind.key);
      items[std::to_string(kind.key)] = found == collections.counts.end() ? 0 : found->second;
    }
    sets[std::to_string(set)] = json::object{{"has", collections.has[set]}, {"items", std::move(items)}};
  }
  return json::object{
      {"res", 0},
      {"maxPower", collections.max_power},
      {"power", available_power(collections, request.now)},
      // power beyond the maximum is lost, which the reported start time shows
      {"powerTime", std::max(collections.power_time,
                             request.now - int64_t{collections.max_power} * collections.resume_minutes * 60)},
      {"resumePowerTime", collections.resume_minutes},
      {"col", std::move(sets)},
  };
}

}  // namespace sim
