#pragma once

#include <string>
#include <vector>

#include "definitions.h"
#include "house_record.h"
#include "session/game_api.h"
#include "session/player_data.h"

namespace railmate {

class GameClient;
class PlayerSummary;

// Whether a building counts as a house: in use and placed right of the origin, or placed below.
bool listed_as_house(const Building& building);

// The house as its definition (at `definition`, -1 when its kind is unknown) describes it; the
// eleven passenger kinds that every house can give follow the definition's own.
HouseRecord house_record(const Building& building, const std::vector<IndustryNodeDef>& industries, int definition);

// The harvest times of `buildings` (a fresh player-data read) into the houses' records: the game
// counts a house's ready passengers from the harvest time the last read showed.
void take_harvest_time(HouseRecord& house, const std::vector<Building>& buildings);
void take_harvest_times(std::vector<HouseRecord>& houses, const std::vector<Building>& buildings);

// "升级 [小屋] Lv2→ Lv3金币-800".
std::string house_upgrade_log_line(const IndustryNodeDef& definition, const IndustryNodeDef& next);

// The player's houses, and the upgrades made while they were listed.
struct HouseListing {
  std::vector<HouseRecord> houses;     // as they were before this pass's upgrades
  bool house_upgraded_marker = false;  // an upgrade succeeded: read the player data and list again
};

// Lists the houses of the player's buildings. With `auto_upgrade` (自动升级房屋) every house with
// the harvest points for its next level is upgraded when the money shown covers it, in building
// order; each success lowers the money shown at once.
HouseListing refresh_house_list(GameClient& game, const PlayerData& player,
                                const std::vector<IndustryNodeDef>& industries, bool auto_upgrade,
                                PlayerSummary& summary);

// ItemUpgrade, then IndustriesUpdate placing the new building where the old one stood. True when
// the game took both; then the log line is written and the money shown lowered by the cost.
bool upgrade_house(GameClient& game, const std::string& tok, const Building& building,
                   const IndustryNodeDef& definition, const IndustryNodeDef& next, PlayerSummary& summary);

GameRequest item_upgrade_request(std::string tok, const Building& building, const IndustryNodeDef& next);
GameRequest house_placement_request(std::string tok, const std::string& new_building_id, const Building& old_building);

}  // namespace railmate
