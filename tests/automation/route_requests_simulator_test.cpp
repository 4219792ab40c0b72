// Route requests confirmed by the strict simulated game, one of them from a player who is no
// friend and whom only the game's profile request can name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "automation/route_requests.h"
#include "core/activity_log.h"
#include "game/friends_loader.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class RouteRequestsSimulatorTest : public testing_support::StartedSimulator {
 protected:
  static sim::SimulatorOptions with_stranger() {
    sim::SimulatorOptions options = world(20, 10);
    options.world.stranger_route_request = true;
    return options;
  }

  RouteRequestsSimulatorTest() : StartedSimulator(with_stranger()) {}

  std::vector<std::string> confirmed_names() {
    QCoreApplication::processEvents();
    std::vector<std::string> names;
    for (const std::string& line : account.log().lines()) {
      const auto start = line.find("确认好友[");
      if (start != std::string::npos) names.push_back(line.substr(start));
    }
    return names;
  }

  FriendsState friends{account.definitions().levels};
};

TEST_F(RouteRequestsSimulatorTest, EveryPendingRequestIsConfirmedAndNamedOnce) {
  ASSERT_EQ(load_friends(game, friends), LoadOutcome::Loaded);
  simulator.main_server().recorder().clear();
  RouteRequestContext context{game, account.player().data, {friends.friends, session.fbuid, "我的车站"}, true,
                              account.events()};
  check_route_requests(context);

  const std::vector<RouteRequest> asked = account.player().data.route_requests;
  ASSERT_EQ(asked.size(), 3u);  // two friends and the stranger
  auto names = confirmed_names();
  ASSERT_EQ(names.size(), asked.size());
  std::size_t friends_named = 0;
  for (const RouteRequest& request : asked) {
    const std::string name = friend_name_by_uid(friends.friends, request.efbuid, session.fbuid, "我的车站");
    if (name.empty()) continue;
    ++friends_named;
    const auto line = std::find(names.begin(), names.end(), "确认好友[" + name + "]线路成功!");
    ASSERT_NE(line, names.end()) << name;
    names.erase(line);
  }
  EXPECT_EQ(friends_named, 2u);
  // What is left is the stranger, named by the game (the simulator names every station "…的车站").
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].ends_with("的车站]线路成功!")) << names[0];
  EXPECT_NE(names[0], "确认好友[的车站]线路成功!");
  EXPECT_EQ(requests("/traindb/ProfilesList").size(), 1u);

  // The game took them all: nothing is pending any more.
  check_route_requests(context);
  EXPECT_TRUE(account.player().data.route_requests.empty());
  EXPECT_EQ(confirmed_names().size(), asked.size());
}

}  // namespace
}  // namespace railmate
