/*
 * Plays out how train routes are shared with friends: requests waiting for the player, invitations
 * sent by him, and what the passing of time does to both. SetUp starts the game before each test,
 * and the helpers build a request body, post it through call and return the parsed reply. Tests
 * read the state again through details or pending_stops after each change instead of trusting the
 * data loaded at the start. Two tests first pick a route and friends with free_route_and_strangers
 * and stop if it finds too few.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace simtest {
namespace {

class GameRoutes : public GameFixture {
 protected:
  void SetUp() override { start(); }

  // `members` is the inside of the JSON object without its braces, already quoted and in the order
  // the request needs.
  boost::json::value call(const std::string& name, const std::string& members) {
    return parse(post(name, "{" + members + "}"));
  }

  boost::json::value pending_stops() { return call("getPendingStops", who({"fbtok", "tok", "openkey", "openid"})); }

  // `oids` is pasted in bare, so "12,15" becomes "oids":[12,15].
  boost::json::value details(const std::string& oids) {
    return call("TrainDetailsList", who({"openkey"}) + ",\"oids\":[" + oids + "]," + who({"openid", "tok", "fbtok"}));
  }

  // Takes one route id, which serves both as the request's list and as the key in the reply; at()
  // throws if the server left it out.
  boost::json::value detail(const std::string& route) { return details(route).at("detail").at(route); }

  boost::json::value confirm(const std::string& aids) {
    return call("TrainsRequestProcess",
                who({"tok"}) + ",\"aids\":[" + aids + "]," + who({"openkey", "openid", "fbtok"}));
  }

  boost::json::value invite(const std::string& route, const std::string& uid) {
    return call("TrainExtend", who({"fbtok"}) + ",\"oid\":" + route + "," + who({"tok"}) + ",\"fbuid\":" + uid + "," +
                                   who({"openkey", "openid"}));
  }

  // One of the player's own routes with room and no invitation waiting, and the friends not on it.
  std::pair<std::string, std::vector<std::string>> free_route_and_strangers() {
    // All ids are joined with commas so that one request fetches the details of every route.
    std::string oids;
    for (const auto& train : data_.at("trs").as_array())
      oids += (oids.empty() ? "" : ",") + std::string(train.at("oid").as_string());
    auto found = details(oids).at("detail").as_object();
    std::string route;
    // A route is the player's own when he is first in fbuids. The loop does not stop at a match,
    // so the last fitting route wins; 18 names still fit, 19 do not.
    for (const auto& [oid, detail] : found)
      if (detail.at("fbuids").at(0).as_string() == fbuid_ && detail.at("pending_player_id").is_null() &&
          detail.at("fbuids").as_array().size() < 19)
        route = std::string(oid);
    std::vector<std::string> strangers;
    // With no route the friends stay empty too, so the callers' assertions on strangers stop the
    // test before an empty id reaches a body.
    if (route.empty()) return {route, strangers};
    auto fbuids = found.at(route).at("fbuids").as_array();
    auto friends =
        parse(post("FriendsHaveInstalledList", "{\"fbtok\":\"" + fbtok_ + "\",\"openkey\":\"" + openkey_ +
                                                   "\",\"openid\":\"" + openid_ + "\",\"offset\":0,\"count\":1000}"));
    for (const auto& row : friends.at("dataset").at("rows").as_array())
      if (std::find(fbuids.begin(), fbuids.end(), row.at("uid")) == fbuids.end())
        strangers.emplace_back(row.at("uid").as_string());
    return {route, strangers};
  }
};

TEST_F(GameRoutes, ConfirmedRequestAddsTheFriendsRoute) {
  auto requests = pending_stops().at("reqs").as_array();
  ASSERT_EQ(requests.size(), 2u);
  std::string aid(requests[0].at("id").as_string()), friend_uid(requests[0].at("efbuid").as_string());
  std::string oid(requests[0].at("oid").as_string());
  // Counted from the loaded data before the confirmation, as the base for the comparison with the
  // new list.
  std::size_t trains = data_.at("trs").as_array().size();

  auto confirmed = confirm(aid);
  ASSERT_EQ(confirmed.at("res").as_int64(), 0) << confirmed;
  EXPECT_EQ(confirmed.at("trs").at(0).at("fbuids").at(0).as_string(), friend_uid);

  auto listed = call("getTrainsData", who({"openkey", "tok", "openid", "fbtok"}) + ",\"page\":1").at("trs").as_array();
  ASSERT_EQ(listed.size(), trains + 1);
  EXPECT_EQ(listed.back().at("oid").as_string(), oid);
  EXPECT_NE(listed.back().at("sidx").as_string(), "0") << "a friend's route";
  EXPECT_EQ(pending_stops().at("reqs").as_array().size(), 1u);
  EXPECT_NE(confirm(aid).at("res").as_int64(), 0) << "confirmed twice";
}

TEST_F(GameRoutes, InvitationWaitsAloneUntilWithdrawn) {
  auto [route, strangers] = free_route_and_strangers();
  ASSERT_GE(strangers.size(), 2u);
  auto withdraw = [&](const std::string& uid) {
    return call("TrainDetailRemove",
                who({"tok"}) + ",\"oid\":" + route + ",\"fbuid\":" + uid + "," + who({"fbtok", "openkey", "openid"}));
  };
  EXPECT_EQ(invite(route, strangers[0]).at("res").as_int64(), 0);
  EXPECT_NE(invite(route, strangers[1]).at("res").as_int64(), 0) << "one invitation at a time";
  EXPECT_NE(withdraw(strangers[1]).at("res").as_int64(), 0) << "not the invited friend";
  // The invited friend already stands last in fbuids while pending_player_id names him, so both
  // places are checked.
  auto pending = detail(route);
  EXPECT_EQ(pending.at("pending_player_id").as_string(), strangers[0]);
  EXPECT_EQ(pending.at("fbuids").as_array().back().as_string(), strangers[0]);

  EXPECT_EQ(withdraw(strangers[0]).at("res").as_int64(), 0);
  EXPECT_TRUE(detail(route).at("pending_player_id").is_null());
}

TEST_F(GameRoutes, TimeBringsConfirmationsAndNewRequests) {
  auto [route, strangers] = free_route_and_strangers();
  ASSERT_FALSE(strangers.empty());
  ASSERT_EQ(invite(route, strangers[0]).at("res").as_int64(), 0);
  // Counted after the invitation and before the clock moves, so that the difference is due to time
  // alone.
  std::size_t requests = pending_stops().at("reqs").as_array().size();

  // Two hours, 7200 game seconds, are well past the half hour for a confirmation and just reach
  // one new request.
  server_->clock().advance(2 * 3600);
  open_session();  // hours later: the idle session has ended
  auto confirmed = detail(route);
  EXPECT_TRUE(confirmed.at("pending_player_id").is_null()) << "invited friends confirm within half an hour";
  EXPECT_EQ(confirmed.at("fbuids").as_array().back().as_string(), strangers[0]);
  EXPECT_EQ(pending_stops().at("reqs").as_array().size(), requests + 1) << "a friend asks every two hours";
}

}  // namespace
}  // namespace simtest
