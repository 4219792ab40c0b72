/*
 * Runs refresh_tables and load_route_trains against scripted game replies and reads back the table
 * cells, status boxes, house order and request bodies. The fixture sets up two houses, a local
 * train and a route train of the same kind, and a faster kind to upgrade to. Its constructor fills
 * the definitions and player first, because build_train_list derives the train list from them.
 * Each test then adjusts the context, queues its replies before refreshing, and checks the result.
 * The tables object lives through a whole test, so a second refresh meets what the first one left.
 */
#include <gtest/gtest.h>

#include "car_def_fixture.h"

#include "automation/game_tables.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

using testing_support::car;

HouseRecord house(int32_t id, const std::string& name, int32_t level) {
  HouseRecord record;
  record.building_id = id;
  record.name = name;
  record.level = level;
  record.capacity = 6;
  record.harvest_time = 1700000000;
  return record;
}

class GameTablesTest : public testing_support::LoopbackGameFixture {
 protected:
  GameTablesTest() {
    // Kind 4 can replace kind 3 because it runs at 80 against 40. Its 5 cars of 10 give the
    // capacity of 50 and its price of 500 the "-500" that the upgrade test expects.
    definitions.car_defs = {car("3", "蒸汽", "3", "12", "40", "100"), car("4", "快车", "5", "10", "80", "500")};
    definitions.car_defs[1].display = "1";  // offered for upgrades
    player.data.tok = "TOK";
    player.data.sl = "5";
    player.data.platform_codes = {30, 31};
    RouteTrain route;
    route.id = 8;
    route.oid = 900;
    route.ctid = 3;
    // The text "null" stands for a JSON null; on both fields it marks a train that is home and
    // free to go.
    route.arr_here = "null";
    route.arr_or = "null";
    player.data.route_trains = {route};
    LocalTrain local;
    local.id = 5;
    local.ctid = 3;
    local.fbuids = {-101};
    local.arr_here = "1";
    local.arr_or = "0";
    player.data.local_trains = {local};
    // Local trains come first in the list, so row 0 is the local train and row 1 the route train
    // in the checks below.
    list.trains = build_train_list(player.data.local_trains, player.data.route_trains, definitions.car_defs);
  }

  TablesContext context() {
    // Route management on, upgrades to 快车, 农场 and a vanished house first.
    return TablesContext{game,
                         player,
                         definitions,
                         houses,
                         list,
                         {friends, session.fbuid, "Me"},
                         true,
                         TrainUpgradeSwitches{true, true, false},
                         "快车",
                         {13, 99},
                         account.events()};
  }

  PlayerState player;
  DefinitionTables definitions;
  std::vector<HouseRecord> houses{house(11, "面包房", 3), house(13, "农场", 2)};
  TrainList list;
  FriendList friends;
  GameTables tables;
};

TEST_F(GameTablesTest, DrawsTablesAndBoxesAndRestoresThePriorityOnce) {
  TablesContext c = context();
  c.upgrades.auto_upgrade = false;
  refresh_tables(c, tables);
  const TableBoxes& boxes = tables.boxes;
  EXPECT_EQ(boxes.houses_text(), "2栋");
  EXPECT_EQ(boxes.station_text(), "5级");
  EXPECT_EQ(boxes.passengers_text(), "2人");
  EXPECT_EQ(boxes.trains_text(), "2列");
  EXPECT_EQ(boxes.waiting_text(), "1列");  // the route train back ("null") and free to go
  EXPECT_EQ(boxes.waiting(), 1);
  ASSERT_EQ(tables.buildings.size(), 2);
  EXPECT_EQ(tables.buildings.cell(1, 0), "农场");
  EXPECT_EQ(tables.priority.chosen().size(), 1);
  // House 13 is at index 1 and moves to the front. Id 99 matches no house, so it drops out and a
  // single house remains chosen.
  EXPECT_EQ(tables.house_order, (std::vector<int>{1, 0}));
  ASSERT_EQ(tables.trains.size(), 2);
  EXPECT_EQ(tables.trains.cell(0, 3), "-");
  ASSERT_EQ(tables.routes.size(), 2);
  EXPECT_EQ(tables.routes.cell(0, 7), "[山姆]");
  EXPECT_EQ(tables.routes.cell(1, 0), "900");
  EXPECT_TRUE(requests("/traindb/TrainUpgrade").empty());

  c.route_management_on = false;
  c.house_priority = {11};
  refresh_tables(c, tables);
  // Switching route management off empties the table instead of leaving the two old rows standing.
  EXPECT_EQ(tables.routes.size(), 0);
  EXPECT_EQ(tables.house_order, (std::vector<int>{1, 0}));  // the lists are the user's now
}

TEST_F(GameTablesTest, AnUpgradedTrainReloadsTheRouteTrainsAndDrawsAgain) {
  // The replies are used in this order: first the upgrade, then the reload it sets off. The
  // reloaded train carries ctid "4", which is what the second drawing has to show.
  queue_game_reply(R"({"res":0,"sid":8,"ctid":"4"})");
  queue_game_reply(R"({"res":0,"trs":[{"arr_here":null,"arr_or":null,"id":"8","oid":"900","sidx":"0","ctid":"4"}]})");
  TablesContext c = context();
  refresh_tables(c, tables);

  const auto upgrade = requests("/traindb/TrainUpgrade");
  ASSERT_EQ(upgrade.size(), 1u);  // the local train is never upgraded, the new kind not again
  // The sid 8 and oid 900 come from the route train, and pid is the id of the target kind.
  EXPECT_EQ(upgrade[0].body,
            R"({"openkey":"KEY0","sid":8,"fbtok":"a|b|c","oid":900,"ct":2,"tok":"TOK","openid":"OID","pid":4})");
  EXPECT_EQ(log_lines().back(), "升级火车成功! [蒸汽] → [快车] 金币 -500");
  const auto reload = requests("/traindb/getTrainsData");
  ASSERT_EQ(reload.size(), 1u);
  EXPECT_EQ(reload[0].body, R"({"openkey":"KEY0","tok":"TOK","openid":"OID","fbtok":"a|b|c","page":1})");
  ASSERT_EQ(tables.trains.size(), 2);
  EXPECT_EQ(tables.trains.cell(1, 0), "快车");
  EXPECT_EQ(tables.trains.cell(1, 2), "50");
}

TEST_F(GameTablesTest, ATargetThatRunsSlowerIsNotAskedFor) {
  // One below the 40 of the present kind, with everything else still set for an upgrade, so speed
  // alone decides here.
  definitions.car_defs[1].kph = "39";
  TablesContext c = context();
  refresh_tables(c, tables);
  EXPECT_TRUE(requests("/traindb/TrainUpgrade").empty());
}

TEST_F(GameTablesTest, AnEmptyRouteTrainsReplyLeavesNone) {
  // The fixture starts with one route train, so the check shows that an unusable reply clears the
  // old list.
  queue_game_reply("");
  load_route_trains(game, player.data);
  EXPECT_TRUE(player.data.route_trains.empty());
}

}  // namespace
}  // namespace railmate
