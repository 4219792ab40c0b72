#include <gtest/gtest.h>

#include "game/houses.h"
#include "game/player_summary.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

Building building(int32_t id, int32_t pid, int32_t hc, int32_t iu, int32_t x, int32_t y) {
  Building b;
  b.id = id;
  b.pid = pid;
  b.hc = hc;
  b.pt = 2;
  b.iu = iu;
  b.pos_x = x;
  b.pos_y = y;
  return b;
}

IndustryNodeDef industry(const std::string& id, const std::string& name, const std::string& level,
                         int32_t harvest_points, const std::string& soft_cost) {
  IndustryNodeDef def;
  def.id = id;
  def.name = name;
  def.level = level;
  def.capacity = "6";
  def.production_rate = "2";
  def.harvest_point_to_next_level = harvest_points;
  def.soft_cost = soft_cost;
  def.cargo_ids = {{"1", "30", "1"}};
  return def;
}

// 小屋 levels 2 and 3 (the next costs 800), then a kind whose last level tops the table.
const std::vector<IndustryNodeDef> kIndustries{industry("20", "小屋", "2", 50, "100"),
                                               industry("21", "小屋", "3", 0, "800"),
                                               industry("30", "农场", "1", 10, "5")};

TEST(Houses, WhichBuildingsAreHouses) {
  struct Case {
    int32_t iu, x, y;
    bool listed;
  };
  for (const Case& c : {Case{0, 0, 5, true}, Case{1, 0, 0, false}, Case{1, 1, 0, true}, Case{0, 3, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.iu << " " << c.x << "," << c.y);
    EXPECT_EQ(listed_as_house(building(1, 20, 0, c.iu, c.x, c.y)), c.listed);
  }
}

TEST(Houses, RecordFromTheDefinitionOrOnlyTheBuilding) {
  Building b = building(7, 20, 12, 1, 3, 4);
  b.ht = 1700000000;
  const HouseRecord house = house_record(b, kIndustries, 0);
  EXPECT_EQ(house.name, "小屋");
  EXPECT_EQ(house.level, 2);
  EXPECT_EQ(house.capacity, 6);
  EXPECT_FLOAT_EQ(house.production_per_hour, 120);
  EXPECT_EQ(house.industry_index, 0);
  EXPECT_EQ(house.cargo_ids, (std::vector<int32_t>{30, 86, 89, 91, 88, 85, 87, 38, 44, 81, 80, 83}));
  const HouseRecord unknown = house_record(b, kIndustries, -1);
  EXPECT_EQ(unknown.building_id, 7);
  EXPECT_EQ(unknown.harvest_points, 12);
  EXPECT_EQ(unknown.harvest_time, 1700000000);
  EXPECT_EQ(unknown.name, "");
  EXPECT_TRUE(unknown.cargo_ids.empty());
}

class HouseUpgradeTest : public testing_support::LoopbackGameFixture {
 protected:
  HouseListing refresh(std::vector<Building> buildings, const char* money) {
    PlayerData player;
    player.tok = "TOK";
    player.buildings = std::move(buildings);
    summary.set_money(money);
    return refresh_house_list(game, player, kIndustries, true, summary);
  }
  PlayerSummary summary;
};

TEST_F(HouseUpgradeTest, UpgradesAHouseAndPlacesTheNewBuildingWhereTheOldStood) {
  queue_game_reply(R"({"res":0,"item_id":"555","pid":"21","cash":200})");
  queue_game_reply(R"({"res":0,"cash":200})");
  const HouseListing listing = refresh({building(7, 20, 50, 1, 3, 4)}, "1000");
  EXPECT_TRUE(listing.house_upgraded_marker);
  ASSERT_EQ(listing.houses.size(), 1u);
  EXPECT_EQ(listing.houses[0].level, 2);  // as it was before the upgrade
  EXPECT_EQ(log_lines().back(), "升级 [小屋] Lv2→ Lv3金币-800");
  EXPECT_EQ(summary.money(), "200");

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
    const char* money;
  };
  const Case cases[] = {
      {"one harvest point short", building(7, 20, 49, 1, 3, 4), "1000"},
      {"one coin short", building(7, 20, 50, 1, 3, 4), "799"},
      {"no points asked for the next level", building(8, 21, 99, 1, 3, 4), "1000"},
      {"the last record of the table", building(9, 30, 99, 1, 3, 4), "1000"},
  };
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
  const HouseListing listing = refresh({building(7, 20, 50, 1, 3, 4)}, "800");
  EXPECT_FALSE(listing.house_upgraded_marker);
  EXPECT_EQ(summary.money(), "800");
  EXPECT_EQ(requests("/traindb/ItemUpgrade").size(), 1u);
  EXPECT_TRUE(requests("/traindb/IndustriesUpdate").empty());
}

}  // namespace
}  // namespace railmate
