#include <gtest/gtest.h>

#include "game_fixture.h"

namespace simtest {
namespace {

class GameRoutes : public GameFixture {
 protected:
  void SetUp() override { start(); }

  boost::json::value call(const std::string& name, const std::string& members = "") {
    return parse(post(name, "{" + members + (members.empty() ? "" : ",") + who() + "}"));
  }
};

TEST_F(GameRoutes, ConfirmedRequestAddsTheFriendsRoute) {
  auto requests = call("getPendingStops").at("reqs").as_array();
  ASSERT_EQ(requests.size(), 2u);
  std::string aid(requests[0].at("id").as_string()), friend_uid(requests[0].at("efbuid").as_string());
  std::string oid(requests[0].at("oid").as_string());
  std::size_t trains = data_.at("trs").as_array().size();

  auto confirmed = call("TrainsRequestProcess", "\"aids\":[" + aid + "]");
  ASSERT_EQ(confirmed.at("res").as_int64(), 0) << confirmed;
  EXPECT_EQ(confirmed.at("trs").at(0).at("fbuids").at(0).as_string(), friend_uid);

  auto listed = call("getTrainsData", "\"page\":1").at("trs").as_array();
  ASSERT_EQ(listed.size(), trains + 1);
  EXPECT_EQ(listed.back().at("oid").as_string(), oid);
  EXPECT_NE(listed.back().at("sidx").as_string(), "0") << "a friend's route";
  EXPECT_EQ(call("getPendingStops").at("reqs").as_array().size(), 1u);
  EXPECT_NE(call("TrainsRequestProcess", "\"aids\":[" + aid + "]").at("res").as_int64(), 0) << "confirmed twice";
}

TEST_F(GameRoutes, InvitationWaitsAloneUntilWithdrawn) {
  std::string oids;
  for (const auto& train : data_.at("trs").as_array())
    oids += (oids.empty() ? "" : ",") + std::string(train.at("oid").as_string());
  auto details = call("TrainDetailsList", "\"oids\":[" + oids + "]").at("detail").as_object();
  std::string route;
  for (const auto& [oid, detail] : details)
    if (detail.at("fbuids").at(0).as_string() == fbuid_ && detail.at("pending_player_id").is_null() &&
        detail.at("fbuids").as_array().size() < 19)
      route = std::string(oid);
  ASSERT_FALSE(route.empty());
  auto on_route = [&](const std::string& uid) {
    auto fbuids = details.at(route).at("fbuids").as_array();
    return std::find(fbuids.begin(), fbuids.end(), boost::json::value(uid)) != fbuids.end();
  };
  std::vector<std::string> strangers;
  auto friends = parse(post("FriendsHaveInstalledList", "{\"fbtok\":\"" + fbtok_ + "\",\"openkey\":\"" + openkey_ +
                                                            "\",\"openid\":\"" + openid_ +
                                                            "\",\"offset\":0,\"count\":1000}"));
  for (const auto& row : friends.at("dataset").at("rows").as_array())
    if (!on_route(std::string(row.at("uid").as_string()))) strangers.emplace_back(row.at("uid").as_string());
  ASSERT_GE(strangers.size(), 2u);

  auto invite = [&](const std::string& uid) { return call("TrainExtend", "\"oid\":" + route + ",\"fbuid\":" + uid); };
  auto withdraw = [&](const std::string& uid) {
    return call("TrainDetailRemove", "\"oid\":" + route + ",\"fbuid\":" + uid);
  };
  EXPECT_EQ(invite(strangers[0]).at("res").as_int64(), 0);
  EXPECT_NE(invite(strangers[1]).at("res").as_int64(), 0) << "one invitation at a time";
  EXPECT_NE(withdraw(strangers[1]).at("res").as_int64(), 0) << "not the invited friend";
  auto pending = call("TrainDetailsList", "\"oids\":[" + route + "]").at("detail").at(route);
  EXPECT_EQ(pending.at("pending_player_id").as_string(), strangers[0]);
  EXPECT_EQ(pending.at("fbuids").as_array().back().as_string(), strangers[0]);

  EXPECT_EQ(withdraw(strangers[0]).at("res").as_int64(), 0);
  EXPECT_TRUE(call("TrainDetailsList", "\"oids\":[" + route + "]").at("detail").at(route).at("pending_player_id").is_null());
}

}  // namespace
}  // namespace simtest
