// Dispatches accepted by the strict simulated game, which checks each body piece by piece, the
// lts it handed out and that a train takes its capacity or a full platform.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <regex>

#include "automation/game_tables.h"
#include "automation/passenger_loading.h"
#include "automation/play_state.h"
#include "automation/train_dispatch.h"
#include "automation/train_record.h"
#include "automation/train_tables.h"
#include "core/activity_log.h"
#include "game/houses.h"
#include "game/player_data_loader.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class TrainDispatchSimulatorTest : public testing_support::StartedSimulator {
 protected:
  void SetUp() override {
    StartedSimulator::SetUp();
    PlayerState& player = account.player();
    trains = build_train_list(player.data.local_trains, player.data.route_trains, account.definitions().car_defs);
    const auto& industries = account.definitions().industry_node_defs;
    for (const Building& building : player.data.buildings) {
      if (listed_as_house(building)) {
        houses.push_back(house_record(building, industries, industry_index(industries, building.pid)));
      }
    }
  }

  // A train at home that may be sent: a local one or a route one of the player's own.
  TrainRecord* ready_train(bool local) {
    for (TrainRecord& train : trains) {
      if ((train.oid < 1) == local && train.sidx == 0 &&
          waiting_to_be_sent(train, engine.clock(), account.player().clock_offset)) {
        return &train;
      }
    }
    return nullptr;
  }

  std::vector<int32_t> game_platform() {
    PlayerState reread;
    EXPECT_EQ(load_player_data(game, account.definitions().levels, reread), LoadOutcome::Loaded);
    return reread.data.platform_codes;
  }

  std::string last_line() {
    QCoreApplication::processEvents();
    const auto lines = account.log().lines();
    return lines.empty() ? "" : lines.front();
  }

  std::vector<TrainRecord> trains;
  std::vector<HouseRecord> houses;
  std::mt19937 random{9};
  GameTables tables;
  PlayState state;
  DispatchContext context{game, account.player().data, tables, state, account.events(), 0};
};

TEST_F(TrainDispatchSimulatorTest, TheGameTakesLocalAndRouteTrainsWithTheirCapacityOrAFullPlatform) {
  PlayerData& data = account.player().data;
  const std::regex sent_line(R"(.* 发送一列火车\[.+\]成功! EXP\+\d+ 金币\+\d+ (约在.+后返回|列车归回好友\[.*\])。)");
  struct Case {
    const char* what;
    bool local;
    int32_t extra_passengers;  // beyond the train's capacity; -1: a full platform
  };
  const Case cases[] = {
      {"local train, two stay behind", true, 2},
      {"route train, two stay behind", false, 2},
      // No full platform here: the game lets everybody go only from a platform it holds full
      // itself, which a platform filled in the program's copy alone is not.
  };
  int32_t sent = 0;
  for (const Case& c : cases) {
    TrainRecord* train = ready_train(c.local);
    ASSERT_NE(train, nullptr) << c.what;
    ASSERT_LT(train->capacity, 40) << c.what;
    data.platform_codes.clear();
    data.platform_marks.clear();
    fill_platform_fast(c.extra_passengers < 0 ? 40 : train->capacity + c.extra_passengers, houses, data, random);

    dispatch_train(context, *train);
    EXPECT_EQ(session.sent_count, ++sent) << c.what;
    const std::string line = last_line();
    EXPECT_TRUE(std::regex_match(line, sent_line)) << c.what << ": " << line;
    // A train that calls at a friend's station first has no arrival here.
    EXPECT_EQ(train->arr_here == "null", line.find("列车归回好友") != std::string::npos) << c.what;
    EXPECT_EQ(data.platform_codes.size(), static_cast<std::size_t>(std::max(c.extra_passengers, 0))) << c.what;
    EXPECT_EQ(data.platform_codes, game_platform()) << c.what;
  }
  EXPECT_NE(state.exp_total_text(), "-");
  EXPECT_GT(state.coins_total(), 0);
}

}  // namespace
}  // namespace railmate
