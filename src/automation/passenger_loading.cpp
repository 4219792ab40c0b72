#include "passenger_loading.h"

#include <algorithm>

#include "core/clock.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "game/collections.h"
#include "game/collections_loader.h"
#include "game/houses.h"
#include "game/player_data_loader.h"
#include "platform_entries.h"
#include "play_events.h"
#include "request_signal.h"
#include "session/game_client.h"

namespace railmate {

namespace {

constexpr int64_t kResyncPauseUs = 1'000;
// After a reply that cannot be read (empty, cut short, huge, too deep) the loading stops and waits
// this long: asking again at once would read one broken reply after another at full speed.
constexpr int32_t kBrokenReplyPauseUs = 5'000'000;
constexpr int32_t kLastCargoIds = 12;  // the rarer kinds, at the end of a house's cargo ids
constexpr std::string_view kAcceptedStart = "{\"res\":0";
constexpr std::string_view kPowerUsedUp = "您的幸福指数不足";

const CollectionCatalogueEntry* catalogue_kind(int32_t code) {
  for (const CollectionCatalogueEntry& kind : collection_catalogue()) {
    if (code_wanted(kind.codes, code)) return &kind;
  }
  return nullptr;
}

int64_t server_now(const GameClient& game, const PlayerState& player) {
  return unix_now(game.clock()) + player.clock_offset;
}

// Passengers the house has ready by the game server's time, before room and capacity.
int64_t ready_passengers(const HouseRecord& house, int64_t now) {
  const int64_t elapsed = now - house.harvest_time;
  const float seconds_per_passenger = house.production_per_hour;
  if (seconds_per_passenger > 0.0000001f) return truncate_to_int64(elapsed / seconds_per_passenger);
  return elapsed;
}

// A house the game no longer shows among its buildings was upgraded away: nothing more is offered
// or reported for it.
bool still_shown(const HouseRecord& house, const std::vector<Building>& buildings) {
  return buildings.empty() || std::any_of(buildings.begin(), buildings.end(), [&](const Building& building) {
           return building.id == house.building_id;
         });
}

}  // namespace

GameRequest platform_update_request(std::string tok, std::vector<std::string> entries, std::string signal) {
  GameRequest request;
  request.name = "PlatformUpdate";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), entries = std::move(entries), signal = std::move(signal)](const Session& s) {
    return RequestBody()
        .string_array("pl", entries)
        .string("signal", signal)
        .string("tok", tok)
        .string("openkey", s.openkey)
        .string("fbtok", s.fbtok)
        .string("openid", s.openid);
  };
  return request;
}

GameRequest harvest_points_request(std::string tok, int32_t building_id, int32_t harvest_points) {
  GameRequest request;
  request.name = "IndustriesUpdate";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), building_id, harvest_points](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .string("tok", tok)
        .object("ins", RequestBody().object(std::to_string(building_id), RequestBody().number("str", harvest_points)));
  };
  return request;
}

GameRequest cargo_map_request(std::string tok, int32_t code, std::string signal) {
  GameRequest request;
  request.name = "getCargoMap";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), code, signal = std::move(signal)](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .string("openkey", s.openkey)
        .string("signal", signal)
        .string("openid", s.openid)
        .number("cargoID", code)
        .string("tok", tok);
  };
  return request;
}

PassengerLoader::PassengerLoader(GameClient& game, PlayerState& player, CollectionsState& collections,
                                 PlayEvents& events, uint32_t seed)
    : game_(game), player_(player), collections_(collections), events_(events), random_(seed) {}

int32_t PassengerLoader::pick_code(const HouseRecord& house, bool optimise) {
  const std::vector<int32_t>& ids = house.cargo_ids;
  const auto random_position = [this](std::size_t first, std::size_t last) {
    return std::uniform_int_distribution<std::size_t>(first, last)(random_);
  };
  if (optimise && std::uniform_int_distribution<int>(1, 2)(random_) == 2) {
    std::vector<std::size_t> wanted;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (code_wanted(collections_.wanted_codes, ids[i])) wanted.push_back(i);
    }
    if (!wanted.empty()) return ids[wanted[random_position(0, wanted.size() - 1)]];
    const std::size_t first = ids.size() > kLastCargoIds ? ids.size() - kLastCargoIds : 0;
    return ids[random_position(first, ids.size() - 1)];
  }
  return ids[random_position(0, ids.size() - 1)];
}

// Posts the platform as offered. When the game takes it, the program's copy becomes the offer:
// passengers refused before and offered again are on the platform now as well.
bool PassengerLoader::offer_platform(std::vector<std::string>& offered) {
  PlayerData& data = player_.data;
  const std::string signal = request_signal(game_.config(), platform_array_text(offered), data.sec);
  const std::string reply = game_.post_once(platform_update_request(data.tok, offered, signal));
  if (reply != "{\"res\":0}") return false;
  ++data.sec;
  for (std::size_t i = data.platform_codes.size(); i < offered.size(); ++i) {
    const int32_t code = text_to_int(offered[i]);
    if (code_wanted(collections_.wanted_codes, code)) data.platform_wanted.push_back(std::to_string(code));
    data.platform_codes.push_back(code);
    data.platform_marks.push_back(offered[i].substr(offered[i].find('|') + 1));
  }
  return true;
}

// After a refusal the offer starts again from the platform as the game has it: a reply that was
// lost or spoiled (of a dispatch, a card, an update the game carried out) leaves the program's
// copy apart from the game's, and every offer built on it would be refused. The first two
// refusals in a row take sec and the platform from MyDataList; later ones leave that to the
// session start of on_repeated_rejection. After a first refusal the passengers offered in this
// loading and not yet taken are offered again on top, as far as the platform has room. Passengers
// only leave the platform by train, so when the game's platform grew beyond the copy, the first of
// them were taken after all (their reply was spoiled) and are not offered twice. A refusal the game
// did not make (a busy or overloaded server) does not count the passenger as refused there, so
// offered again beside the next one it is one newcomer too many: after a second refusal in a row
// the offer starts from the game's platform alone.
void PassengerLoader::rejected(std::vector<std::string>& offered) {
  PlayerData& data = player_.data;
  const std::size_t known = data.platform_codes.size();
  const std::size_t kept = load_error_count_ == 0 ? std::min(known, offered.size()) : offered.size();
  std::vector<std::string> pending(offered.begin() + static_cast<std::ptrdiff_t>(kept), offered.end());
  ++load_error_count_;
  if (load_error_count_ >= 3) {
    if (on_repeated_rejection) on_repeated_rejection(load_error_count_);
  } else if (!resync_platform()) {
    return;
  }
  const std::size_t grown = data.platform_codes.size() > known ? data.platform_codes.size() - known : 0;
  const std::size_t taken = std::min(pending.size(), grown);
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(taken));
  offered = platform_entries(data);
  const auto room = std::max<int64_t>(0, int64_t{platform_capacity(data)} - static_cast<int64_t>(offered.size()));
  pending.resize(std::min(pending.size(), static_cast<std::size_t>(room)));
  offered.insert(offered.end(), pending.begin(), pending.end());
}

bool PassengerLoader::resync_platform() {
  GameRequest resync = my_data_list_request();
  resync.pause_us = kResyncPauseUs;
  const std::optional<std::string> reply = game_.game_call(resync);
  if (!reply) return false;
  ParsedPlayerData parsed = parse_player_data(*reply);
  if (!parsed.parsed) return false;
  PlayerData& data = player_.data;
  data.sec = parsed.data.sec;
  // A read after the session was opened again hands out a new tok, which the next requests carry.
  if (!parsed.data.tok.empty()) data.tok = parsed.data.tok;
  // The game remembers only its latest times, which a dispatch and the keep-alive send back.
  if (parsed.data.sync > 0) {
    data.sync = parsed.data.sync;
    data.las = parsed.data.las;
    player_.clock_offset = static_cast<int32_t>(parsed.data.sync - unix_now(game_.clock()));
  }
  data.platform_codes = std::move(parsed.data.platform_codes);
  data.platform_marks = std::move(parsed.data.platform_marks);
  data.buildings = std::move(parsed.data.buildings);
  if (on_buildings_shown) on_buildings_shown(data.buildings);
  return true;
}

void PassengerLoader::pause_after_broken_reply() { pump_delay(game_.clock(), kBrokenReplyPauseUs); }

bool PassengerLoader::load_passengers(HouseRecord& house, const LoadingSwitches& switches) {
  PlayerData& data = player_.data;
  const int64_t room = platform_capacity(data) - static_cast<int64_t>(data.platform_codes.size());
  if (room < 0) return false;
  if (show_status) show_status("把乘客放进火车...");

  data.platform_wanted.clear();
  std::vector<std::string> offered = platform_entries(data);
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (data.platform_marks[i] == "0" && code_wanted(collections_.wanted_codes, data.platform_codes[i])) {
      data.platform_wanted.push_back(std::to_string(data.platform_codes[i]));
    }
  }

  // A house whose kind is unknown has no cargo ids to draw from: it gives nobody.
  int64_t ready = house.cargo_ids.empty() ? 0 : ready_passengers(house, server_now(game_, player_));
  ready = std::clamp<int64_t>(ready, 0, std::min<int64_t>(room, house.capacity));
  int64_t accepted = 0;
  int64_t offers = 0;
  for (int64_t i = 0; i < ready && !game_.stopped(); ++i) {
    // A refusal may have shown a fuller platform than the copy had.
    if (static_cast<int64_t>(offered.size()) >= int64_t{platform_capacity(data)}) break;
    offered.push_back(platform_entry(pick_code(house, switches.optimise_passengers), "0"));
    ++offers;
    if (offer_platform(offered)) {
      load_error_count_ = 0;
      ++accepted;
    } else {
      rejected(offered);
      if (!still_shown(house, data.buildings)) return true;
      // The house's count may start from a later harvest time now.
      take_shown_harvest(house, data.buildings);
      ready = std::min(ready, i + 1 + std::max<int64_t>(0, ready_passengers(house, server_now(game_, player_)) - accepted));
    }
  }
  // One harvest report per passenger offered, taken or refused: the game counts no more.
  ready = std::min(ready, offers);
  for (int64_t i = 0; i < ready && !game_.stopped(); ++i) {
    const int32_t taken_before = house.harvest_points;
    if (house.harvest_points > 0) ++house.harvest_points;
    const GameRequest update = harvest_points_request(data.tok, house.building_id, house.harvest_points);
    const std::string reply = game_.post_once(update);
    if (reply.find(kAcceptedStart) != std::string::npos) continue;
    game_.reply_ok(reply);
    if (parse_json(reply)) {
      // Refused: the game kept its points, which may differ from the copy's after a report whose
      // reply was lost; the copy takes them from the game, or every later report of the house
      // would be refused as well. The next report may be taken.
      house.harvest_points = taken_before;
      if (resync_platform()) take_shown_harvest(house, data.buildings);
      if (!still_shown(house, data.buildings)) break;
      continue;
    }
    // The next update would meet the same fault; the next loading tries again.
    pause_after_broken_reply();
    return false;
  }
  if (switches.gather_cards) return gather_cards(offered);
  return true;
}

bool PassengerLoader::gather_cards(std::vector<std::string>& offered) {
  PlayerData& data = player_.data;
  // Without seconds per power point the power is unknown: no card is tried.
  if (data.resumePowerTime <= 0) return true;
  int64_t power = (server_now(game_, player_) - data.powerTime) / data.resumePowerTime;
  if (power <= 0) return true;
  // A copy: an accepted offer may add to the list.
  const std::vector<std::string> wanted_now = data.platform_wanted;
  for (const std::string& wanted : wanted_now) {
    if (power < 0 || game_.stopped()) break;
    const int32_t code = text_to_int(wanted);
    if (power < passenger_cost(code)) continue;
    const std::string payload = "{\"cargoID\":" + std::to_string(code) + "}";
    const std::string signal = request_signal(game_.config(), payload, data.sec);
    const std::string reply = utf8_to_local(game_.post_once(cargo_map_request(data.tok, code, signal)));
    const bool readable = parse_json(reply).has_value();
    if (reply.find("{\"res\":0,") == std::string::npos || !readable) {
      if (reply.find(kPowerUsedUp) != std::string::npos) break;
      if (readable) continue;  // this card refused: the next may be taken
      // Cut short, too deep or empty: whether the game took it is unknown (a refused platform
      // update then brings sec and the platform back).
      pause_after_broken_reply();
      return false;
    }
    ++data.sec;
    const std::string card = card_text(code, player_.collection_progress, collections_.wanted_codes);
    emit events_.card_collected(
        {.card = card, .exp = truncate_to_int64(text_to_number(text_between(reply, "\"exp\":", "}")))});
    // The game has marked the passenger; the copy follows, so the next offer carries the mark.
    const auto marked = std::find(offered.begin(), offered.end(), platform_entry(code, "0"));
    if (marked != offered.end()) {
      *marked = platform_entry(code, "1");
      const auto position = static_cast<std::size_t>(marked - offered.begin());
      if (position < data.platform_marks.size()) data.platform_marks[position] = "1";
    }
    offer_platform(offered);
    const CollectionCatalogueEntry* kind = catalogue_kind(code);
    power -= kind ? kind->tier : 0;
  }
  if (!data.platform_wanted.empty()) load_collections(game_, false, {}, player_, collections_);
  return true;
}

void fill_platform_fast(int32_t capacity, const std::vector<HouseRecord>& houses, PlayerData& player,
                        std::mt19937& random) {
  std::vector<const HouseRecord*> givers;
  for (const HouseRecord& house : houses) {
    if (!house.cargo_ids.empty()) givers.push_back(&house);
  }
  if (givers.empty()) return;
  for (auto n = static_cast<int64_t>(player.platform_codes.size()); n < capacity; ++n) {
    const HouseRecord& house = *givers[std::uniform_int_distribution<std::size_t>(0, givers.size() - 1)(random)];
    const std::vector<int32_t>& ids = house.cargo_ids;
    player.platform_codes.push_back(ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)]);
    player.platform_marks.push_back("0");
  }
}

int32_t passenger_cost(int32_t code) {
  constexpr int kCartoonSet = 3;  // 动画总动员 cards are not checked against the power
  const CollectionCatalogueEntry* kind = catalogue_kind(code);
  return kind && kind->set != kCartoonSet ? kind->tier : 0;
}

std::string card_text(int32_t code, std::vector<CollectionKind>& progress, std::string& wanted_codes) {
  const CollectionCatalogueEntry* kind = catalogue_kind(code);
  const std::string text =
      kind ? "[" + std::string(collection_set_names()[kind->set]) + "] - [" + kind->name + "]" : "[游戏图谱] - [未知]";
  const auto counted = std::find_if(progress.begin(), progress.end(),
                                    [code](const CollectionKind& k) { return code_wanted(k.codes, code); });
  if (counted != progress.end() && ++counted->count >= counted->goal) {
    if (const std::size_t at = wanted_codes.find(counted->codes); at != std::string::npos) {
      wanted_codes.erase(at, counted->codes.size());
    }
  }
  return text;
}

}  // namespace railmate
