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

// Passengers a house had ready by the harvest time the last player data showed, as the client
// counts them then. Two seconds allow for the client's clock running a little ahead.
int64_t ready_at(const Building& building, const IndustryLevel& house, int64_t now) {
  const int64_t elapsed = std::max<int64_t>(0, now + 2 - building.shown_ht);
  const int64_t seconds_per_passenger = int64_t{house.minutes_per_passenger} * 60;
  return std::min<int64_t>(house.capacity, seconds_per_passenger > 0 ? elapsed / seconds_per_passenger : elapsed);
}

// One of the player's houses with cargo has all of `codes` ready.
bool some_house_has_ready(const Player& player, const std::vector<int>& codes, int64_t now) {
  auto table = industry_levels();
  for (const auto& building : player.buildings) {
    auto index = industry_index(building.pid);
    if (!building.placed() || !index || table[*index].cargo.empty()) continue;
    if (static_cast<int64_t>(codes.size()) > ready_at(building, table[*index], now)) continue;
    if (std::all_of(codes.begin(), codes.end(), [&](int code) { return produces(table[*index], code); })) return true;
  }
  return false;
}

// The client offers the platform as it knows it with one more passenger of the house it loads
// appended; a passenger the game refused stays in the offer. Passengers leave only by dispatch
// and cards are marked only by getCargoMap. Returns the newcomers.
std::vector<int> newcomers_of(const Player& player, const std::vector<Passenger>& offered) {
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
  return newcomers;
}

LoadingBatch& open_batch(Player& player) {
  if (!player.loading.open) {
    player.loading = LoadingBatch{};
    player.loading.open = true;
  }
  return player.loading;
}

void check_newcomers(Player& player, const std::vector<int>& newcomers, int64_t now) {
  const LoadingBatch& batch = open_batch(player);
  if (static_cast<int>(newcomers.size()) > 1 + player.refused_offers)
    throw Refusal{res::wrong_platform, "one newcomer per offer, besides the ones refused before"};
  std::vector<int> loaded = batch.newcomers;
  loaded.insert(loaded.end(), newcomers.begin(), newcomers.end());
  if (!some_house_has_ready(player, loaded, now))
    throw Refusal{res::wrong_platform, "no house of yours had these passengers ready"};
}

// The harvest points a load reports: one more per passenger offered, or 0 that stays 0.
void check_report(Player& player, const Building& building) {
  auto index = industry_index(building.pid);
  if (!index || industry_levels()[*index].cargo.empty())
    throw Refusal{res::refused, "only a house with passengers is harvested"};
  LoadingBatch& batch = player.loading;
  if (batch.reports_left < 1) throw Refusal{res::refused, "harvest points follow passengers offered"};
  --batch.reports_left;
  batch.open = false;
}

}  // namespace

void note_refused_offer(Player& player) {
  ++player.refused_offers;
  ++open_batch(player).reports_left;  // the client reports every passenger it offered
}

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
  std::vector<int> newcomers = newcomers_of(request.player, platform);
  if (!newcomers.empty()) {
    check_newcomers(request.player, newcomers, request.now);
    auto& loaded = request.player.loading.newcomers;
    loaded.insert(loaded.end(), newcomers.begin(), newcomers.end());
    ++request.player.loading.reports_left;
  }
  request.player.refused_offers = 0;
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
      // "x,y": an upgraded house goes where the old one stood
      if (!building->place_due) throw Refusal{res::refused, "the building has its place"};
      std::string_view pos = str.get_string();
      auto comma = pos.find(',');
      auto x = whole_number(pos.substr(0, comma));
      auto y = comma == std::string_view::npos ? std::nullopt : whole_number(pos.substr(comma + 1));
      if (!x || !y || *x < 0 || *y < 0) throw Refusal{res::bad_request, "bad position"};
      if (*x != building->place_due->first || *y != building->place_due->second)
        throw Refusal{res::refused, "an upgraded house stays where the old one stood"};
      change.x = static_cast<int>(*x);
      change.y = static_cast<int>(*y);
    } else {
      int64_t hc = integer_of(str, "str");
      if (hc != (building->hc > 0 ? building->hc + 1 : 0)) throw Refusal{res::refused, "bad harvest points"};
      check_report(player, *building);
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
      change.building->place_due.reset();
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
