// The train list with route details fetched from the simulated game.
#include <gtest/gtest.h>

#include <algorithm>

#include "automation/game_tables.h"
#include "automation/train_list.h"
#include "game/friends_loader.h"
#include "started_simulator.h"

namespace railmate {
namespace {

// Runs against a world with 1200 route trains, whose ids are split into batches for the detail
// requests. The list is a member, so a second rebuild in the same test starts from what the first
// one left in it.
class TrainListSimulatorTest : public testing_support::StartedSimulator {
 protected:
  TrainListSimulatorTest() : StartedSimulator(world(1200, 30)) {}

  // The base has to start the game first, since loading the friends sends requests. If the load
  // fails, the test body is not run.
  void SetUp() override {
    StartedSimulator::SetUp();
    ASSERT_EQ(load_friends(game, friends), LoadOutcome::Loaded);
  }

  // The names are put together anew for each call from the loaded friends and the current session,
  // so they need to live only until the call returns.
  LoadOutcome rebuild(bool route_management_on, bool fetch_details) {
    const RouteNames names{friends.friends, session.fbuid, "Me"};
    return rebuild_train_list(game, account.player(), account.definitions().car_defs, route_management_on, fetch_details,
                              names, list);
  }

  FriendsState friends{account.definitions().levels};
  TrainList list;
};

TEST_F(TrainListSimulatorTest, FetchesTheDetailsOfEveryBatchAndNamesTheFriends) {
  ASSERT_EQ(rebuild(true, true), LoadOutcome::Loaded);
  const PlayerState& player = account.player();
  ASSERT_EQ(list.trains.size(), player.data.local_trains.size() + player.data.route_trains.size());

  const auto sent = requests("/traindb/TrainDetailsList");
  ASSERT_EQ(sent.size(), player.train_id_batches.size());
  EXPECT_EQ(sent[0].body, R"({"openkey":")" + session.openkey + R"(","oids":[)" + player.train_id_batches[0] +
                              R"(],"openid":")" + session.openid + R"(","tok":")" + player.data.tok + R"(","fbtok":")" +
                              session.fbtok + "\"}");

  const auto route_trains = std::count_if(list.trains.begin(), list.trains.end(), [](const TrainRecord& t) {
    return t.oid > 0 && !t.route_detail().route_fbuids().empty() && t.route_detail().route_names().starts_with("[");
  });
  EXPECT_EQ(route_trains, static_cast<long>(player.data.route_trains.size()));
  // Every friend on a route is known to the world, so no route shows an unknown id.
  for (const TrainRecord& train : list.trains) {
    EXPECT_EQ(train.route_detail().route_names().find("[未知]"), std::string::npos) << train.route_detail().route_fbuids();
  }
}

TEST_F(TrainListSimulatorTest, RebuildsWithoutFetchingReuseTheDetails) {
  ASSERT_EQ(rebuild(true, true), LoadOutcome::Loaded);
  const std::string names(list.trains.back().route_detail().route_names());
  const std::size_t fetched = requests("/traindb/TrainDetailsList").size();
  ASSERT_EQ(rebuild(true, false), LoadOutcome::Loaded);
  EXPECT_EQ(list.trains.back().route_detail().route_names(), names);
  EXPECT_EQ(requests("/traindb/TrainDetailsList").size(), fetched);
}

// Switching route management off wins over the wish to fetch: no request is sent and each train is
// left without a detail.
TEST_F(TrainListSimulatorTest, WithoutRouteManagementNoDetailsAreAskedFor) {
  ASSERT_EQ(rebuild(false, true), LoadOutcome::Loaded);
  EXPECT_TRUE(requests("/traindb/TrainDetailsList").empty());
  EXPECT_TRUE(std::all_of(list.trains.begin(), list.trains.end(),
                          [](const TrainRecord& t) { return t.route == nullptr; }));
}

TEST_F(TrainListSimulatorTest, ReloadingTheRoutesFetchesTrainsAndDetailsAndRedraws) {
  const std::vector<HouseRecord> houses;
  GameTables tables;
  TablesContext context{game, account.player(), account.definitions(), houses, list, {friends.friends, session.fbuid, ""}, true,
                        TrainUpgradeSwitches{}, "", {}, account.events()};
  ASSERT_EQ(reload_routes(context, tables), LoadOutcome::Loaded);
  EXPECT_EQ(requests("/traindb/getTrainsData").size(), 1u);
  EXPECT_EQ(requests("/traindb/TrainDetailsList").size(), account.player().train_id_batches.size());
  ASSERT_EQ(tables.routes.size(), static_cast<int>(list.trains.size()));
  EXPECT_EQ(tables.routes.size(), static_cast<int>(account.player().data.local_trains.size() + 1200));
  EXPECT_EQ(tables.routes.cell(tables.routes.size() - 1, 7), list.trains.back().route_detail().route_names());
}

}  // namespace
}  // namespace railmate
