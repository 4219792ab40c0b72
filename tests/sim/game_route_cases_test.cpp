// The world cases that make the route and event features' rarer cases certain, and the requests
// that leave routes and play the mid-autumn event.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_fixture.h"

namespace simtest {
namespace {

// Every test starts from the same prepared world of seven route trains, which the tests address by
// index 0 to 6. The helpers build each request in its own member order and return the parsed
// reply, so the tests compare res codes and fields.
class GameRouteCases : public GameFixture {
 protected:
  void SetUp() override {
    sim::WorldOptions options;
    options.friends = 25;
    options.route_trains = 7;
    options.cases.route_cases = true;
    options.vip = sim::VipKind::Monthly;
    // The stock of each ingredient at the start; the totals and the number of mixes in the last
    // two tests follow from it.
    options.cases.mooncake_ingredients = 3;
    start(options);
  }

  // `members` is the inside of the JSON object; the braces are added here.
  boost::json::value call(const std::string& name, const std::string& members) {
    return parse(post(name, "{" + members + "}"));
  }

  // The reference points into data_ and dies with the next reload(), while oid() and sid() below
  // return copies.
  const boost::json::value& route_train(std::size_t i) { return data_.at("trs").at(i); }
  std::string oid(std::size_t i) { return std::string(route_train(i).at("oid").as_string()); }
  std::string sid(std::size_t i) { return std::string(route_train(i).at("id").as_string()); }

  // The route goes out as a bare number in oids, but comes back as the string key of its entry in
  // detail.
  boost::json::value detail(const std::string& route) {
    return call("TrainDetailsList", who({"openkey"}) + ",\"oids\":[" + route + "]," + who({"openid", "tok", "fbtok"}))
        .at("detail")
        .at(route);
  }

  boost::json::value leave(const std::string& sid, const std::string& oid) {
    return call("TrainLeave", who({"openkey", "fbtok", "openid", "tok"}) + ",\"sid\":" + sid + ",\"oid\":" + oid);
  }

  boost::json::value moon_cake(const std::string& uid) {
    return call("getMoonCake", who({"openkey", "openid", "fbtok", "tok"}) + ",\"fbuid\":" + uid);
  }
  boost::json::value mix(const std::string& kind = "moonMixture") {
    return call("doMixture", who({"openkey", "tok", "openid", "fbtok"}) + ",\"mixType\":\"" + kind + "\"");
  }
  // Asks for the list on each call and picks by position. With 25 friends in this world, a count
  // of 1000 fetches them all at once.
  std::string friend_uid(std::size_t i) {
    return std::string(parse(post("FriendsHaveInstalledList",
                                  "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":0,\"count\":1000}"))
                           .at("dataset")
                           .at("rows")
                           .at(i)
                           .at("uid")
                           .as_string());
  }
};

TEST_F(GameRouteCases, RoutesComeInTheirCaseShapes) {
  struct Case {
    std::size_t route;
    std::size_t friends;  // fbuids, the owner and a pending friend counted
    bool pending;
    bool own;
  } cases[] = {{0, 19, false, true}, {1, 20, false, true}, {2, 5, true, true},    {3, 3, false, true},
               {4, 3, false, false}, {5, 10, false, false}, {6, 2, false, false}};
  // Route 2, for example, has five fbuids, one of them still pending, and belongs to the player.
  // The owner always stands first in fbuids, which is how `own` is tested.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    const auto route = detail(oid(c.route));
    EXPECT_EQ(route.at("fbuids").as_array().size(), c.friends);
    EXPECT_EQ(route.at("pending_player_id").is_null(), !c.pending);
    EXPECT_EQ(route.at("fbuids").at(0).as_string() == fbuid_, c.own);
  }
  // F0 waits on the third route and sits on the fourth.
  EXPECT_EQ(detail(oid(2)).at("pending_player_id").as_string(), friend_uid(0));
  // Place 0 is the owner's, so the first friend sits at index 1.
  EXPECT_EQ(detail(oid(3)).at("fbuids").at(1).as_string(), friend_uid(0));
  // The friend already has a seat on this route, so inviting the same one again must be refused;
  // any res but 0 will do.
  EXPECT_NE(call("TrainExtend", who({"fbtok"}) + ",\"oid\":" + oid(3) + "," + who({"tok"}) + ",\"fbuid\":" +
                                    friend_uid(0) + "," + who({"openkey", "openid"}))
                .at("res")
                .as_int64(),
            0);
  // A monthly VIP: a VIP, not a yearly one.
  EXPECT_TRUE(data_.at("cr").at("is_vip").as_bool());
  EXPECT_FALSE(data_.at("cr").at("is_year_vip").as_bool());
}

TEST_F(GameRouteCases, OnlyAJoinedTrainAtHomeLeavesItsRoute) {
  // The rows run in order against one world, and the last depends on the one before it: the train
  // that has just left is then unknown. A res of 3 means that the train exists but may not leave,
  // 5 that there is no such train for the player. All ids are copied while the table is built,
  // before anything changes.
  struct Case {
    const char* what;
    std::string sid, oid;
    int64_t res;
  } cases[] = {
      {"own route", sid(0), oid(0), 3},
      {"on its way", sid(6), oid(6), 3},
      {"no such train", "1", oid(4), 5},
      {"joined, at home", sid(4), oid(4), 0},
      {"left already", sid(4), oid(4), 5},
  };
  // Kept as a copy, because after the reload index 4 no longer means this train.
  const std::string left_route = oid(4);
  for (const Case& c : cases) EXPECT_EQ(leave(c.sid, c.oid).at("res").as_int64(), c.res) << c.what;
  reload();
  for (const auto& train : data_.at("trs").as_array()) EXPECT_NE(train.at("oid").as_string(), left_route);
  // The route itself lives on without the player and can still be asked for.
  const auto left = detail(left_route);
  for (const auto& uid : left.at("fbuids").as_array()) EXPECT_NE(uid.as_string(), fbuid_);
}

TEST_F(GameRouteCases, EachRabbitGivesOnceADayOneKnownIngredient) {
  const auto defs = parse(get("/vos/midautumn_defs.json"));
  const auto gift = moon_cake(friend_uid(0));
  ASSERT_EQ(gift.at("res").as_int64(), 0);
  const std::string id(gift.at("mixture").at("id").as_string());
  const auto& rows = defs.at("mixture_defs").as_array();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.at("id").as_string() == id; }))
      << id;
  EXPECT_EQ(gift.at("mixture").at("num").as_int64(), 1);
  // Neither this refusal nor the next may hand out an ingredient; the total below would show it.
  EXPECT_EQ(moon_cake(friend_uid(0)).at("res").as_int64(), 6) << "the same rabbit twice a day";
  EXPECT_EQ(moon_cake(fbuid_).at("res").as_int64(), 5) << "no friend";

  const auto counts = call("getMixtureData", who({"openkey", "tok", "openid", "fbtok"}));
  int total = 0;
  // The counts arrive as strings here, unlike the number in the gift's reply.
  for (const auto& ingredient : counts.at("mixture").as_array()) total += std::stoi(std::string(ingredient.at("num").as_string()));
  // Five ingredients with 3 each from the start and the one gift make 16.
  EXPECT_EQ(total, 5 * 3 + 1);
}

TEST_F(GameRouteCases, MixingUsesOneOfEachIngredientUntilOneRunsOut) {
  // An unknown mixture is refused before anything is used up, as the three full mixes after it
  // show.
  EXPECT_EQ(mix("sunMixture").at("res").as_int64(), 1);
  // Each mix takes one of each ingredient, so the stock of 3 lasts for three and the mooncakes go
  // 4, 5, 6.
  for (int mooncakes = 1; mooncakes <= 3; ++mooncakes) {
    const auto reply = mix();
    ASSERT_EQ(reply.at("res").as_int64(), 0);
    EXPECT_EQ(reply.at("mooncake").as_string(), std::to_string(3 + mooncakes));  // the world starts with 3
  }
  // The fourth finds the ingredients used up.
  EXPECT_EQ(mix().at("res").as_int64(), 3);
}

}  // namespace
}  // namespace simtest
