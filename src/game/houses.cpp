#include "houses.h"

#include <algorithm>

#include <array>

#include "core/activity_log.h"
#include "core/text.h"
#include "player_summary.h"
#include "session/game_client.h"

namespace railmate {

namespace {

// Passenger kinds that can board at every building.
constexpr std::array<int32_t, 11> kEverywhereKinds{86, 89, 91, 88, 85, 87, 38, 44, 81, 80, 83};
constexpr std::string_view kAccepted = "\"res\":0,";

int32_t money_shown(const PlayerSummary& summary) { return text_to_int(summary.money().toStdString()); }

// Whether the house at `definition` has what its next level asks for; the next definition's
// position, or -1.
int upgrade_target(const Building& building, const std::vector<IndustryNodeDef>& industries, int definition,
                   int32_t money) {
  const IndustryNodeDef& now = industries[definition];
  const int next = definition + 1;
  if (now.harvest_point_to_next_level <= 0 || building.hc < now.harvest_point_to_next_level) return -1;
  if (next >= static_cast<int>(industries.size())) return -1;
  return money >= text_to_int(industries[next].soft_cost) ? next : -1;
}

}  // namespace

bool listed_as_house(const Building& building) {
  return (building.iu >= 1 && building.pos_x >= 1) || building.pos_y > 0;
}

HouseRecord house_record(const Building& building, const std::vector<IndustryNodeDef>& industries, int definition) {
  HouseRecord house;
  house.building_id = building.id;
  house.harvest_points = building.hc;
  house.harvest_time = building.ht;
  if (definition < 0) return house;
  const IndustryNodeDef& def = industries[definition];
  house.name = def.name;
  house.level = text_to_int(def.level);
  house.capacity = text_to_int(def.capacity);
  house.production_per_hour = static_cast<float>(text_to_int(def.production_rate)) * 60.0f;
  house.industry_index = definition;
  house.cargo_ids.reserve(def.cargo_ids.size() + kEverywhereKinds.size());
  for (const NodeCargo& cargo : def.cargo_ids) house.cargo_ids.push_back(text_to_int(cargo.cargo_def_id));
  house.cargo_ids.insert(house.cargo_ids.end(), kEverywhereKinds.begin(), kEverywhereKinds.end());
  return house;
}

std::string house_upgrade_log_line(const IndustryNodeDef& definition, const IndustryNodeDef& next) {
  return "升级 [" + definition.name + "] Lv" + definition.level + "→ Lv" +
         std::to_string(text_to_int(definition.level) + 1) + "金币-" + next.soft_cost;
}

GameRequest item_upgrade_request(std::string tok, const Building& building, const IndustryNodeDef& next) {
  GameRequest request;
  request.name = "ItemUpgrade";
  request.body = [tok = std::move(tok), pt = building.pt, item_id = building.id,
                  pid = next.id](const Session& session) {
    return RequestBody()
        .number("ct", 2)
        .number("pt", pt)
        .string("openkey", session.openkey)
        .number("item_id", item_id)
        .number("pid", pid)
        .string("fbtok", session.fbtok)
        .string("tok", tok)
        .string("openid", session.openid);
  };
  return request;
}

GameRequest house_placement_request(std::string tok, const std::string& new_building_id, const Building& old_building) {
  GameRequest request;
  request.name = "IndustriesUpdate";
  const std::string place = std::to_string(old_building.pos_x) + "," + std::to_string(old_building.pos_y);
  request.body = [tok = std::move(tok), new_building_id, place](const Session& session) {
    return RequestBody()
        .object("ins", RequestBody().object(new_building_id, RequestBody().string("str", place)))
        .string("fbtok", session.fbtok)
        .string("openkey", session.openkey)
        .string("tok", tok)
        .string("openid", session.openid);
  };
  return request;
}

bool upgrade_house(GameClient& game, const std::string& tok, const Building& building,
                   const IndustryNodeDef& definition, const IndustryNodeDef& next, PlayerSummary& summary) {
  const std::string upgraded = game.post_once(item_upgrade_request(tok, building, next));
  const std::string new_id = text_between(upgraded, "\"item_id\":\"", "\"");
  if (new_id.empty()) return false;
  const std::string placed = game.post_once(house_placement_request(tok, new_id, building));
  if (placed.find(kAccepted) == std::string::npos) return false;
  game.log().log_line(house_upgrade_log_line(definition, next));
  summary.set_money(QString::number(money_shown(summary) - text_to_int(next.soft_cost)));
  return true;
}

HouseListing refresh_house_list(GameClient& game, const PlayerData& player,
                                const std::vector<IndustryNodeDef>& industries, bool auto_upgrade,
                                PlayerSummary& summary) {
  HouseListing listing;
  for (const Building& building : player.buildings) {
    if (!listed_as_house(building)) continue;
    const int definition = industry_index(industries, building.pid);
    if (definition >= 0 && auto_upgrade) {
      const int next = upgrade_target(building, industries, definition, money_shown(summary));
      if (next >= 0 && upgrade_house(game, player.tok, building, industries[definition], industries[next], summary)) {
        listing.house_upgraded_marker = true;
      }
    }
    listing.houses.push_back(house_record(building, industries, definition));
  }
  return listing;
}

void take_harvest_time(HouseRecord& house, const std::vector<Building>& buildings) {
  const auto shown = std::find_if(buildings.begin(), buildings.end(),
                                  [&](const Building& building) { return building.id == house.building_id; });
  if (shown != buildings.end()) house.harvest_time = shown->ht;
}

void take_harvest_times(std::vector<HouseRecord>& houses, const std::vector<Building>& buildings) {
  for (HouseRecord& house : houses) take_harvest_time(house, buildings);
}

}  // namespace railmate
