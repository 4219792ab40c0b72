#include <gtest/gtest.h>

#include "car_def_fixture.h"

#include "automation/train_upgrade_pass.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

using testing_support::car;

TrainRecord train(int32_t id, int32_t oid, int32_t sidx) {
  TrainRecord record;
  record.name = "蒸汽";
  record.id = id;
  record.oid = oid;
  record.sidx = sidx;
  record.capacity = 36;
  record.speed = 40;
  return record;
}

class TrainUpgradePassTest : public testing_support::LoopbackGameFixture {
 protected:
  std::vector<CarDef> cars{car("3", "蒸汽", "3", "12", "40", "100"), car("4", "快车", "5", "10", "80", "500")};
  TrainUpgradeSwitches switches{.auto_upgrade = true, .skip_new_kinds = true, .include_friends = false};
  // A route train, a local train, a friend's route train and another route train.
  std::vector<TrainRecord> trains{train(8, 900, 0), train(5, 0, 0), train(9, 901, 1), train(10, 902, 0)};
};

TEST_F(TrainUpgradePassTest, AsksForEverySelectedTrainInListOrderAndCountsWhatTheGameTook) {
  cars[1].display = "1";  // offered for upgrades
  queue_game_reply(R"({"res":1})");
  queue_game_reply(R"({"res":0,"sid":10,"ctid":"4"})");

  EXPECT_EQ(upgrade_trains(game, "TOK", trains, cars, switches, "快车", account.events()), 1);

  const auto upgrades = requests("/traindb/TrainUpgrade");
  ASSERT_EQ(upgrades.size(), 2u);  // neither the local train nor the friend's
  EXPECT_EQ(upgrades[0].body,
            R"({"openkey":"KEY0","sid":8,"fbtok":"a|b|c","oid":900,"ct":2,"tok":"TOK","openid":"OID","pid":4})");
  EXPECT_EQ(upgrades[1].body,
            R"({"openkey":"KEY0","sid":10,"fbtok":"a|b|c","oid":902,"ct":2,"tok":"TOK","openid":"OID","pid":4})");
  EXPECT_EQ(log_lines(), std::vector<std::string>{"升级火车成功! [蒸汽] → [快车] 金币 -500"});
}

TEST_F(TrainUpgradePassTest, AKindNotOfferedOrSwitchedOffAsksForNothing) {
  EXPECT_EQ(upgrade_trains(game, "TOK", trains, cars, switches, "快车", account.events()), 0);  // not offered
  cars[1].display = "1";
  switches.auto_upgrade = false;
  EXPECT_EQ(upgrade_trains(game, "TOK", trains, cars, switches, "快车", account.events()), 0);
  EXPECT_TRUE(requests("/traindb/TrainUpgrade").empty());
}

}  // namespace
}  // namespace railmate
