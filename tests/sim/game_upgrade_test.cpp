/*
 * Plays train and house upgrades against the simulated game server, checking both the refusals and
 * what a success costs. Each test reads the player data in data_, posts requests built by the
 * helpers, then calls reload() so that the balance and objects it compares come from the server
 * again. A train changes kind in one request, while a house needs two: ItemUpgrade hands out a new
 * item id and IndustriesUpdate places that id. Whatever is needed after reload() is copied out of
 * data_ first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game_fixture.h"

namespace simtest {
namespace {

class GameUpgrade : public GameFixture {
 protected:
  void SetUp() override {
    // A world must be running before the table can be fetched. A test may call start() again with
    // other options; industries_ then still holds the table from this first world.
    start();
    industries_ = parse(get("/vos/industry_node_defs.json")).at("levels").as_array();
  }

  int64_t cash() { return number(data_.at("cr").at("cash")); }

  // Position in the industry table of a building's definition.
  std::size_t definition_of(const boost::json::value& building) {
    // Callers add one to the result to reach the next level, which is right only while both rows
    // share a node_def_id.
    for (std::size_t i = 0; i < industries_.size(); ++i)
      if (industries_[i].at("id") == building.at("pid")) return i;
    // ASSERT macros need a void function, so a missing definition is recorded as a failure and row
    // 0 is returned to let the test go on.
    ADD_FAILURE() << "no definition for " << building;
    return 0;
  }

  std::string place(const std::string& id, const std::string& pos) {
    return post("IndustriesUpdate", "{\"ins\":{\"" + id + "\":{\"str\":\"" + pos + "\"}}," +
                                        who({"fbtok", "openkey", "tok", "openid"}) + "}");
  }

  // Ids are strings in the player data but go out without quotes, as JSON numbers.
  std::string item_upgrade(const boost::json::value& building, const boost::json::value& pid) {
    return post("ItemUpgrade", "{\"ct\":2,\"pt\":" + std::string(building.at("pt").as_string()) + ",\"openkey\":\"" +
                                   openkey_ + "\",\"item_id\":" + std::string(building.at("id").as_string()) +
                                   ",\"pid\":" + std::string(pid.as_string()) + ",\"fbtok\":\"" + fbtok_ +
                                   "\",\"tok\":\"" + tok_ + "\",\"openid\":\"" + openid_ + "\"}");
  }

  std::string train_upgrade(const boost::json::value& train, const std::string& pid) {
    return train_upgrade(std::string(train.at("id").as_string()), std::string(train.at("oid").as_string()), pid);
  }

  std::string train_upgrade(const std::string& sid, const std::string& oid, const std::string& pid) {
    return post("TrainUpgrade", "{" + who({"openkey"}) + ",\"sid\":" + sid + "," + who({"fbtok"}) + ",\"oid\":" + oid +
                                    ",\"ct\":2," + who({"tok", "openid"}) + ",\"pid\":" + pid + "}");
  }

  boost::json::array industries_;
};

TEST_F(GameUpgrade, UnaffordableTrainUpgradeIsRefused) {
  const auto& train = data_.at("trs").at(0);
  int64_t before = cash();
  std::string reply = train_upgrade(train, "9");  // the dearest kind
  EXPECT_NE(reply.find("\"res\":4,"), std::string::npos) << reply;
  reload();
  EXPECT_EQ(cash(), before);
}

TEST_F(GameUpgrade, TrainMovesUpToAKindThatCarriesMoreAndRunsFaster) {
  // 蒸汽小火车 (1) or 绿皮列车 (2) up to 红色快车 (3, 6000 coins).
  boost::json::value train;
  // There is no break, so the last match wins. It is copied because its id is used again after
  // reload().
  for (const auto& candidate : data_.at("trs").as_array())
    if (candidate.at("ctid") == "1" || candidate.at("ctid") == "2") train = candidate;
  ASSERT_TRUE(train.is_object()) << "the world has a slow route train";
  const std::string sid(train.at("id").as_string()), oid(train.at("oid").as_string());
  int64_t before = cash();

  ASSERT_NE(train_upgrade(train, "3").find("{\"res\":0,"), std::string::npos);
  // These cases run after the successful upgrade, because the first two count on the train being
  // of kind 3 by now.
  struct Case {
    const char* what;
    std::string sid, pid;
    int64_t res;
  } refused[] = {
      {"a kind that carries fewer", sid, "2", 3},
      {"the kind it is", sid, "3", 6},
      {"a kind nobody can buy", sid, "10", 5},
      {"no such kind", sid, "99", 5},
      {"no such train", "1", "4", 5},
  };
  for (const auto& c : refused)
    EXPECT_NE(train_upgrade(c.sid, oid, c.pid).find("\"res\":" + std::to_string(c.res) + ","), std::string::npos)
        << c.what;

  reload();
  // One subtraction of 6000 covers all six requests: the first paid, the five refusals took
  // nothing.
  EXPECT_EQ(cash(), before - 6000);
  for (const auto& listed : data_.at("trs").as_array()) {
    if (listed.at("id") == train.at("id")) {
      EXPECT_EQ(listed.at("ctid"), "3");
    }
  }
}

TEST_F(GameUpgrade, HouseWithEnoughHarvestPointsMovesUpALevel) {
  sim::WorldOptions demo;
  demo.demo = true;  // its first house has the harvest points to move up; not every other one has
  start(demo);
  const auto& its = data_.at("its").as_array();
  auto points_to_next = [&](const boost::json::value& building) {
    return number(industries_[definition_of(building)].at("harvest_point_to_next_level"));
  };
  auto short_of_points = std::find_if(its.begin() + 1, its.end(), [&](const boost::json::value& building) {
    return number(building.at("hc")) < points_to_next(building);
  });
  ASSERT_NE(short_of_points, its.end());
  EXPECT_NE(item_upgrade(*short_of_points, industries_[definition_of(*short_of_points) + 1].at("id"))
                .find("\"res\":3,"),
            std::string::npos)
      << "too few harvest points";

  // Copied, because its position is compared after reload() has replaced the data that its refers
  // to.
  const auto house = its.at(1);  // the station comes first
  const auto& level = industries_[definition_of(house)];
  const auto& next = industries_[definition_of(house) + 1];
  ASSERT_EQ(level.at("node_def_id"), next.at("node_def_id")) << "generated houses are below their top level";
  ASSERT_GE(number(house.at("hc")), points_to_next(house));
  // Too few points also give res 3, so the points are checked first to leave the repeated pid as
  // the one cause.
  EXPECT_NE(item_upgrade(house, house.at("pid")).find("\"res\":3,"), std::string::npos) << "not the next level";

  int64_t before = cash();
  std::string reply = item_upgrade(house, next.at("id"));
  std::string new_id = between(reply, "\"item_id\":\"", "\"");
  ASSERT_FALSE(new_id.empty()) << reply;
  // The new id goes to the old house's spot, and once there it cannot be placed a second time
  // somewhere else.
  EXPECT_EQ(place(new_id, std::string(house.at("pos").as_string())), "{\"res\":0,\"updated\":1}");
  EXPECT_NE(place(new_id, "9,9").find("\"res\":3,"), std::string::npos) << "a placed house stays";

  reload();
  EXPECT_EQ(cash(), before - number(next.at("soft_cost")));
  const auto& upgraded = data_.at("its").at(1);
  EXPECT_EQ(upgraded.at("id").as_string(), new_id);
  EXPECT_EQ(upgraded.at("pid"), next.at("id"));
  EXPECT_EQ(upgraded.at("pos"), house.at("pos"));
}

}  // namespace
}  // namespace simtest
