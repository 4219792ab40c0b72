// The worlds railmate-sim can serve: the demo world by default, and the game's rarer shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "command_line.h"
#include "game_fixture.h"

namespace simtest {
namespace {

TEST(SimulatorCommandLine, FlagsShapeTheWorld) {
  using World = sim::WorldOptions;
  struct Case {
    std::vector<std::string_view> arguments;
    std::function<bool(const World&)> holds;
  } cases[] = {
      {{}, [](const World& w) { return w.demo && w.route_trains_in_player_data && !w.friends_rows_keyed; }},
      {{"--no-demo"}, [](const World& w) { return !w.demo; }},
      {{"--trs-null"}, [](const World& w) { return !w.route_trains_in_player_data; }},
      {{"--friends-keyed"}, [](const World& w) { return w.friends_rows_keyed; }},
      {{"--stranger-request", "--seed", "7"}, [](const World& w) { return w.stranger_route_request && w.seed == 7; }},
      {{"--local-to-friend"}, [](const World& w) { return w.local_trains_visit_friends && !w.stranger_route_request; }},
      {{"--compress", "100"}, [](const World& w) { return w.compress == 100 && w.speed == 1; }},
  };
  for (const auto& c : cases) {
    auto options = sim::parse_command_line(c.arguments);
    ASSERT_TRUE(options);
    EXPECT_TRUE(c.holds(options->world)) << (c.arguments.empty() ? "no options" : c.arguments.front());
  }
  EXPECT_FALSE(sim::parse_command_line({"--port", "0", "--help"}));
  EXPECT_THROW(sim::parse_command_line({"--trs-nul"}), sim::BadOption);
  EXPECT_THROW(sim::parse_command_line({"--seed"}), sim::BadOption);
  EXPECT_THROW(sim::parse_command_line({"--compress", "0.5"}), sim::BadOption);
}

class GameWorldOptions : public GameFixture {
 protected:
  // Each request lists its session fields in its own order, so the bodies are kept apart. A name
  // not matched above falls through to the GiftBoxSend body, so a new request needs its own
  // branch.
  std::string body_of(const std::string& request) {
    if (request == "getPendingStops") return "{" + who({"fbtok", "tok", "openkey", "openid"}) + "}";
    if (request == "getTrainsData") return "{" + who({"openkey", "tok", "openid", "fbtok"}) + ",\"page\":1}";
    if (request == "getDailyConLoginData") return "{" + who({"fbtok", "openkey", "tok", "openid"}) + "}";
    return "{" + who({"tok", "openkey", "openid"}) + ",\"vipgift\":\"qq\"," + who({"fbtok"}) + "}";  // GiftBoxSend
  }
  boost::json::value call(const std::string& request) { return parse(post(request, body_of(request))); }

  // Asks for up to 1000 rows from offset 0 and compares uids as text. The rows are held by value,
  // since the parsed reply they come from is a temporary that is gone after the statement.
  bool is_friend(const std::string& uid) {
    auto rows = parse(post("FriendsHaveInstalledList",
                           "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":0,\"count\":1000}"))
                    .at("dataset")
                    .at("rows");
    for (const auto& row : rows.as_array())
      if (row.at("uid").as_string() == uid) return true;
    return false;
  }

  // Fills the train: its ctid selects the car definition, and cars times bonus gives the amount
  // sent under key 1, so 4 cars with a bonus of 5 would send 20. The raw reply is returned so that
  // callers can check which fields it has.
  std::string dispatch_first_local_train() {
    const auto& train = data_.at("ltrs").at(0);
    auto cars = parse(get("/vos/car_defs.json"));
    const auto& car = cars.at("car_defs").at(std::string(train.at("ctid").as_string()));
    int64_t capacity = number(car.at("max_cars")) * number(car.at("capacity_bonus"));
    return post("LocTrainDispatch",
                "{" + who({"fbtok"}) + ",\"ct\":{\"1\":" + std::to_string(capacity) + "}," + who({"openid", "tok"}) +
                    ",\"ltid\":" + std::string(train.at("id").as_string()) + "," + who({"openkey"}) + ",\"pl\":[]}");
  }
};

TEST_F(GameWorldOptions, TrsNullLeavesTheRouteTrainsToGetTrainsData) {
  sim::WorldOptions options;
  options.route_trains_in_player_data = false;
  start(options);
  EXPECT_TRUE(data_.at("trs").is_null());
  EXPECT_EQ(call("getTrainsData").at("trs").as_array().size(), 40u);
}

TEST_F(GameWorldOptions, StrangersRouteRequestIsNamedByProfilesOnly) {
  sim::WorldOptions options;
  options.stranger_route_request = true;
  start(options);
  auto requests = call("getPendingStops").at("reqs").as_array();
  ASSERT_EQ(requests.size(), 3u);
  std::string stranger(requests[0].at("efbuid").as_string());
  EXPECT_FALSE(is_friend(stranger));
  EXPECT_TRUE(is_friend(std::string(requests[1].at("efbuid").as_string())));
  // The friend list does not have this uid, so the name has to come from ProfilesList.
  auto profiles = parse(post("ProfilesList", "{\"ids\":[\"" + stranger + "\"]," + who({"fbtok"}) + "}"));
  ASSERT_EQ(profiles.at("profiles").as_array().size(), 1u);
  EXPECT_FALSE(profiles.at("profiles").at(0).at("name").as_string().empty());
}

TEST_F(GameWorldOptions, LocalTrainSentToAFriendComesHomeFromThere) {
  sim::WorldOptions options;
  options.local_trains_visit_friends = true;
  start(options);
  std::string reply = dispatch_first_local_train();
  ASSERT_NE(reply.find("{\"res\":0,"), std::string::npos) << reply;
  // A train sent to a friend has arr_or, the friend's uid, in place of arr_here. The number is cut
  // out as text, ready to compare with the string form of the reloaded value.
  EXPECT_EQ(reply.find("\"arr_here\""), std::string::npos) << reply;
  std::string host = between(reply, "\"arr_or\":", ",");
  EXPECT_TRUE(is_friend(host)) << reply;

  reload();
  const auto& away = data_.at("ltrs").at(0);
  EXPECT_TRUE(away.at("arr_here").is_null());
  EXPECT_EQ(std::to_string(away.at("arr_or").as_int64()), host);
  // Moving the clock on by nts is enough to bring the train home.
  server_->clock().advance(number(away.at("nts")));
  open_session();  // the idle session has ended meanwhile
  EXPECT_TRUE(data_.at("ltrs").at(0).at("arr_or").is_null());
  // Being home means that arr_or is null and arr_here is no later than sync. Both are read through
  // data_ again, because away refers to the data from before the new session.
  EXPECT_LE(data_.at("ltrs").at(0).at("arr_here").as_int64(), data_.at("sync").as_int64());
}

TEST_F(GameWorldOptions, DemoWorldPlaysWithinAMinute) {
  sim::WorldOptions options;
  options.demo = true;
  start(options);
  const int64_t sync = data_.at("sync").as_int64();
  for (const char* kind : {"ltrs", "trs"})
    for (const auto& train : data_.at(kind).as_array()) {
      EXPECT_LE(number(train.at("nts")), 75) << kind;
      // While a train is at a friend's its arr_here is null, and as_int64() throws on null, so
      // only trains without arr_or are measured.
      if (train.at("arr_or").is_null()) {
        EXPECT_LE(train.at("arr_here").as_int64(), sync + 60) << kind;
      }
    }
  std::string reply = dispatch_first_local_train();
  ASSERT_NE(reply.find("{\"res\":0,"), std::string::npos) << reply;
  // The difference of the two times is the trip: with las at 1000, arr_here may be at most 1075.
  EXPECT_LE(std::stoll(between(reply, "\"arr_here\":", ",")) - std::stoll(between(reply, "\"las\":", ",")), 75);

  // A house ready to move up, with the coins for it.
  auto industries = parse(get("/vos/industry_node_defs.json")).at("levels").as_array();
  int64_t cash = number(data_.at("cr").at("cash"));
  int upgradable = 0;
  // A house counts if the next row is a level of the same node_def_id, its hc is high enough and
  // the cash covers that level's soft_cost. Stopping at i + 1 keeps the last row from looking past
  // the end. The cash is compared with one upgrade at a time, not with their sum.
  for (const auto& building : data_.at("its").as_array())
    for (std::size_t i = 0; i + 1 < industries.size(); ++i)
      if (industries[i].at("id") == building.at("pid") &&
          industries[i].at("node_def_id") == industries[i + 1].at("node_def_id") &&
          number(building.at("hc")) >= number(industries[i].at("harvest_point_to_next_level")) &&
          cash >= number(industries[i + 1].at("soft_cost")))
        ++upgradable;
  EXPECT_GE(upgradable, 1);

  EXPECT_FALSE(call("getPendingStops").at("reqs").as_array().empty());
  EXPECT_GT(call("getDailyConLoginData").at("canGetNum").as_int64(), 0);
  EXPECT_GT(call("GiftBoxSend").at("gifts").at("exp").as_int64(), 0);
}

TEST_F(GameWorldOptions, ACompressedWorldPacksADayIntoMinutesWhileItsClockKeepsRealTime) {
  sim::WorldOptions options;
  options.seed = 3;
  start(options);
  std::vector<int64_t> trips;
  for (const char* kind : {"ltrs", "trs"})
    for (const auto& train : data_.at(kind).as_array()) trips.push_back(number(train.at("nts")));

  options.compress = 100;
  start(options);
  // The program counts game time from its own clock: the game's must not run ahead of it.
  EXPECT_NEAR(static_cast<double>(data_.at("sync").as_int64()), static_cast<double>(std::time(nullptr)), 5);
  std::vector<int64_t> compressed;
  for (const char* kind : {"ltrs", "trs"})
    for (const auto& train : data_.at(kind).as_array()) compressed.push_back(number(train.at("nts")));
  ASSERT_EQ(compressed.size(), trips.size());
  for (std::size_t i = 0; i < trips.size(); ++i)
    EXPECT_EQ(compressed[i], std::max<int64_t>(1, std::llround(trips[i] / 100.0)));
  const int64_t nts = compressed.front();
  std::string reply = dispatch_first_local_train();
  ASSERT_NE(reply.find("{\"res\":0,"), std::string::npos) << reply;
  EXPECT_EQ(std::stoll(between(reply, "\"arr_here\":", ",")) - std::stoll(between(reply, "\"las\":", ",")), nts);

  // A day of 864 seconds: the next visit counts one login day more and friends have asked for
  // routes again. The session's idle limit is the client's, in real time: it still holds.
  const int64_t days = number(call("getDailyConLoginData").at("conLoginDay"));
  const std::size_t asked = call("getPendingStops").at("reqs").as_array().size();
  server_->clock().advance(864);
  EXPECT_EQ(number(call("getDailyConLoginData").at("conLoginDay")), days + 1);
  EXPECT_GT(call("getPendingStops").at("reqs").as_array().size(), asked);
}

}  // namespace
}  // namespace simtest
