#pragma once

#include <string>
#include <vector>

#include "game/definitions.h"
#include "game/house_record.h"
#include "session/game_api.h"
#include "session/player_data.h"

namespace railmate {

class GameClient;
class PlayEvents;
class PlayerSummary;

// The player's houses, and the upgrades made while they were listed.
struct HouseListing {
  std::vector<HouseRecord> houses;     // as they were before this pass's upgrades
  bool house_upgraded_marker = false;  // an upgrade succeeded: read the player data and list again
};

// Lists the houses of the player's buildings. With `auto_upgrade` (自动升级房屋) every house with
// the harvest points for its next level is upgraded when the player's money covers it, in
// building order; each success lowers the money at once.
HouseListing refresh_house_list(GameClient& game, const PlayerData& player,
                                const std::vector<IndustryNodeDef>& industries, bool auto_upgrade,
                                PlayerSummary& summary, PlayEvents& events);

// ItemUpgrade, then IndustriesUpdate placing the new building where the old one stood. True when
// the game gave the house a new building, or may have (its reply was cut short), so the listing's
// id is gone even if the placement failed. When the game took both, the upgrade is told and the
// money lowered by the cost.
bool upgrade_house(GameClient& game, const std::string& tok, const Building& building,
                   const IndustryNodeDef& definition, const IndustryNodeDef& next, PlayerSummary& summary,
                   PlayEvents& events);

GameRequest item_upgrade_request(std::string tok, const Building& building, const IndustryNodeDef& next);
GameRequest house_placement_request(std::string tok, const std::string& new_building_id, const Building& old_building);

}  // namespace railmate
