#include "house_upgrade.h"

#include "core/json_text.h"
#include "core/text.h"
#include "game/houses.h"
#include "game/player_summary.h"
#include "play_events.h"
#include "session/game_client.h"

namespace railmate {

namespace {

// The comma is part of the match, so the result must be exactly 0 and be followed by another
// field.
constexpr std::string_view kAccepted = "\"res\":0,";

// Whether the house at `definition` has what its next level asks for; the next definition's
// position, or -1.
int upgrade_target(const Building& building, const std::vector<IndustryNodeDef>& industries, int definition,
                   int64_t money) {
  // The next level is the next entry of the list, and `definition` must be a valid index. A house
  // asking for 100 points with 120 collected, and a next level costing 5000, qualifies from 5000
  // coins on.
  const IndustryNodeDef& now = industries[definition];
  const int next = definition + 1;
  // A threshold of 0 or less means there is no level to reach by points.
  if (now.harvest_point_to_next_level <= 0 || building.hc < now.harvest_point_to_next_level) return -1;
  if (next >= static_cast<int>(industries.size())) return -1;
  return money >= text_to_int(industries[next].soft_cost) ? next : -1;
}

}  // namespace

GameRequest item_upgrade_request(std::string tok, const Building& building, const IndustryNodeDef& next) {
  GameRequest request;
  request.name = "ItemUpgrade";
  // The building's values are copied into the function, so it does not rely on the building later.
  // The keys are read from the session passed in when the body is built.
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
  // Positions 12 and 7 give "12,7", sent under the new building's id.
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
                   const IndustryNodeDef& definition, const IndustryNodeDef& next, PlayerSummary& summary,
                   PlayEvents& events) {
  const std::string upgraded = game.post_once(item_upgrade_request(tok, building, next));
  const std::string new_id = text_between(upgraded, "\"item_id\":\"", "\"");
  // A reply cut short may hide an upgrade the game made.
  if (new_id.empty()) return !parse_json(upgraded).has_value();
  const std::string placed = game.post_once(house_placement_request(tok, new_id, building));
  if (placed.find(kAccepted) == std::string::npos) return true;
  const int32_t level = text_to_int(definition.level);
  const int64_t cost = text_to_int(next.soft_cost);
  emit events.house_upgraded({.house = definition.name, .from_level = level, .to_level = level + 1, .coins = cost});
  summary.set_money(summary.money_value() - cost);
  return true;
}

HouseListing refresh_house_list(GameClient& game, const PlayerData& player,
                                const std::vector<IndustryNodeDef>& industries, bool auto_upgrade,
                                PlayerSummary& summary, PlayEvents& events) {
  HouseListing listing;
  for (const Building& building : player.buildings) {
    if (!listed_as_house(building)) continue;
    const int definition = industry_index(industries, building.pid);
    // A building with no known definition is not upgraded but is still listed below.
    if (definition >= 0 && auto_upgrade) {
      const int next = upgrade_target(building, industries, definition, summary.money_value());
      if (next >= 0 &&
          upgrade_house(game, player.tok, building, industries[definition], industries[next], summary, events)) {
        listing.house_upgraded_marker = true;
      }
    }
    // Built from the building as it was before the upgrade; the marker tells the caller that the
    // listing is out of date.
    listing.houses.push_back(house_record(building, industries, definition));
  }
  return listing;
}

}  // namespace railmate
