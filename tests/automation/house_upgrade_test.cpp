// House upgrades while the houses are listed, against scripted game replies.
#include <gtest/gtest.h>

#include "automation/house_upgrade.h"
#include "game/player_summary.h"
#include "house_fixture.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

using testing_support::building;
using testing_support::kIndustries;

// Drives the house refresh with scripted replies and checks three things: the requests sent, the
// listing returned and the money left. Each refresh builds a fresh player holding the given
// buildings, and the money goes into a summary shared within a test. An accepted upgrade needs two
// replies in order, first for the upgrade and then for the placement.
class HouseUpgradeTest : public testing_support::LoopbackGameFixture {
 protected:
  HouseListing refresh(std::vector<Building> buildings, int64_t money) {
    PlayerData player;
    player.tok = "TOK";
    player.buildings = std::move(buildings);
    summary.set_money(money);
    return refresh_house_list(game, player, kIndustries, true, summary, account.events());
  }
  PlayerSummary summary;
};

TEST_F(HouseUpgradeTest, UpgradesAHouseAndPlacesTheNewBuildingWhereTheOldStood) {
  // The upgrade reply gives the new building's id, 555, and the money left. The placement below
  // must go out under 555, not the old id 7, at the old spot 3,4. The logged change is 200 - 1000
  // = -800.
  queue_game_reply(R"({"res":0,"item_id":"555","pid":"21","cash":200})");
  queue_game_reply(R"({"res":0,"cash":200})");
  const HouseListing listing = refresh({building(7, 20, 50, 1, 3, 4)}, 1000);
  EXPECT_TRUE(listing.house_upgraded_marker);
  ASSERT_EQ(listing.houses.size(), 1u);
  EXPECT_EQ(listing.houses[0].level, 2);  // as it was before the upgrade
  EXPECT_EQ(log_lines().back(), "升级 [小屋] Lv2→ Lv3金币-800");
  EXPECT_EQ(summary.money_value(), 200);

  const auto upgrade = requests("/traindb/ItemUpgrade");
  ASSERT_EQ(upgrade.size(), 1u);
  EXPECT_EQ(upgrade[0].body,
            R"({"ct":2,"pt":2,"openkey":"KEY0","item_id":7,"pid":21,"fbtok":"a|b|c","tok":"TOK","openid":"OID"})");
  const auto placement = requests("/traindb/IndustriesUpdate");
  ASSERT_EQ(placement.size(), 1u);
  EXPECT_EQ(placement[0].body,
            R"({"ins":{"555":{"str":"3,4"}},"fbtok":"a|b|c","openkey":"KEY0","tok":"TOK","openid":"OID"})");
}

TEST_F(HouseUpgradeTest, WhatKeepsAHouseFromItsUpgrade) {
  struct Case {
    const char* what;
    Building building;
    int64_t money;
  };
  const Case cases[] = {
      {"one harvest point short", building(7, 20, 49, 1, 3, 4), 1000},
      {"one coin short", building(7, 20, 50, 1, 3, 4), 799},
      {"no points asked for the next level", building(8, 21, 99, 1, 3, 4), 1000},
      {"the last record of the table", building(9, 30, 99, 1, 3, 4), 1000},
  };
  // No reply is queued because no case may reach the game. The request check after the loop covers
  // all four cases at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HouseListing listing = refresh({c.building}, c.money);
    EXPECT_FALSE(listing.house_upgraded_marker);
    EXPECT_EQ(listing.houses.size(), 1u);
  }
  EXPECT_TRUE(requests("/traindb/ItemUpgrade").empty());
}

TEST_F(HouseUpgradeTest, ARefusedUpgradeSkipsThePlacementAndChangesNothing) {
  queue_game_reply(R"({"res":3,"msg":"not enough harvest points"})");
  // 800 coins is exactly enough, as 799 is one short in the table above, so the request does go
  // out and only the game's answer stops the upgrade.
  const HouseListing listing = refresh({building(7, 20, 50, 1, 3, 4)}, 800);
  EXPECT_FALSE(listing.house_upgraded_marker);
  EXPECT_EQ(summary.money_value(), 800);
  EXPECT_EQ(requests("/traindb/ItemUpgrade").size(), 1u);
  EXPECT_TRUE(requests("/traindb/IndustriesUpdate").empty());
}

TEST_F(HouseUpgradeTest, AnUpgradeTheGameMayHaveMadeAsksForTheGamesHousesUntold) {
  // The old building may be gone in the game: the list must be read again, or its id is
  // reported; the upgrade is told only once the game placed the new building.
  struct Case {
    const char* what;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"placement refused", {R"({"res":0,"item_id":"555","pid":"21","cash":200})", R"({"res":3,"msg":"busy"})"}},
      {"upgrade reply cut short", {R"({"res":0,"item_id)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& reply : c.replies) queue_game_reply(reply);
    const HouseListing listing = refresh({building(7, 20, 50, 1, 3, 4)}, 1000);
    EXPECT_TRUE(listing.house_upgraded_marker);
    EXPECT_EQ(summary.money_value(), 1000);
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("升级 ["), std::string::npos) << line;
  }
  EXPECT_EQ(requests("/traindb/IndustriesUpdate").size(), 1u);  // no placement without the new id
}

}  // namespace
}  // namespace railmate
