// Credentials, definitions and player data against the whole simulator, after a real QQ login.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "core/activity_log.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/settings_store.h"
#include "game_fixture.h"
#include "login/qq_login.h"
#include "net/http_client.h"
#include "session/credentials.h"
#include "game/definitions_loader.h"
#include "session/game_services.h"
#include "game/player_data_loader.h"
#include "simulator.h"

namespace railmate {
namespace {

using testing_support::RecordingFrontEnd;

// 1200 trains lie between the smallest and the largest batch size, so they make one batch or two.
sim::SimulatorOptions small_world(bool trains_in_player_data) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world.route_trains = 1200;
  options.world.houses = 8;
  options.world.route_trains_in_player_data = trains_in_player_data;
  return options;
}

// The parameter says whether the player data carries the route trains itself or leaves them to a
// request of their own.
class SimulatorSessionTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the store below reads it.
    std::ofstream(dir.filePath("train_config.ini").toStdString()) << simulator.config_section();
    SettingsStore store(dir.filePath("train_config.ini").toStdString());
    config = AppConfig::load(store);
    QqLoginContext login{http, config, front_end};
    const QqLoginResult result = qq_login(login, "10001", "railmate", check_account(login, "10001").code);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
    // login that failed.
    ASSERT_EQ(result.status, QqLoginResult::Status::LoggedIn);
    session.qq = "10001";
    session.g_tk = result.g_tk;
    session.game_base_url = config.game_qzone;
  }

  sim::Simulator simulator{small_world(GetParam())};
  QTemporaryDir dir;
  SystemClock clock;
  ActivityLog log{clock};
  HttpClient http;
  RecordingFrontEnd front_end;
  AppConfig config;
  Session session;
  // Members are built in the order of declaration, so this one has to stay below those it is built
  // from.
  GameServices services{clock, http, log, front_end, config, session};
};

TEST_P(SimulatorSessionTest, OpensTheSessionAndLoadsDefinitionsAndPlayerData) {
  open_credentials(services);
  EXPECT_FALSE(session.openid.empty());
  EXPECT_FALSE(session.fbuid.empty());
  EXPECT_NE(session.fbtok, "");
  // The token must arrive decoded, with bars in place of %7C.
  EXPECT_EQ(session.fbtok.find("%7C"), std::string::npos);

  DefinitionTables tables;
  TrainKindChoice kinds;
  load_definitions(services, "", tables, kinds);
  EXPECT_GT(tables.car_defs.size(), 1u);
  EXPECT_EQ(tables.levels.size(), 61u);
  EXPECT_GT(tables.industry_node_defs.size(), 1u);
  EXPECT_GT(tables.mixture_defs.size(), 0u);
  EXPECT_FALSE(kinds.options.empty());
  EXPECT_EQ(kinds.selected, -1);

  PlayerState state;
  // The level table goes into the load, so the definitions are loaded first.
  ASSERT_TRUE(load_player_data(services, tables.levels, state));
  EXPECT_EQ(state.data.route_trains.size(), 1200u);
  EXPECT_EQ(state.data.buildings.size(), 9u);  // the station and eight houses
  EXPECT_FALSE(state.data.tok.empty());
  EXPECT_LE(std::abs(state.clock_offset), 5);
  EXPECT_FALSE(state.display.money.empty());
  EXPECT_FALSE(state.display.level.empty());
  ASSERT_FALSE(state.train_id_batches.empty());
  // A first batch of 1000 leaves 200 for a second one; a size of 1200 or more takes all the trains
  // at once.
  EXPECT_LE(state.train_id_batches.size(), 2u);
  // The separate request for the trains goes out only when the player data came without them.
  EXPECT_EQ(simulator.main_server().recorder().with_path("/traindb/getTrainsData").size(), GetParam() ? 0u : 1u);
  EXPECT_TRUE(front_end.messages.empty());
}

TEST_P(SimulatorSessionTest, AnExpiredSessionIsRenewedDuringTheLoad) {
  open_credentials(services);
  // A copy, because the renewal overwrites the key in the session.
  const std::string first_key = session.openkey;
  sim::FaultRule expiry;
  expiry.path_contains = "MyDataList";
  expiry.kind = sim::FaultKind::Expired;
  // Added after the session is open, so the expiry hits the load. The first MyDataList post is
  // refused and the second, with the new key, goes through, which makes the two requests counted
  // below.
  simulator.faults().add(expiry);
  PlayerState state;
  ASSERT_TRUE(load_player_data(services, {}, state));
  EXPECT_NE(session.openkey, first_key);
  EXPECT_EQ(simulator.main_server().recorder().with_path("/traindb/MyDataList").size(), 2u);
  EXPECT_FALSE(state.data.tok.empty());
}

// Runs both tests twice, with the trains outside the player data and inside it.
INSTANTIATE_TEST_SUITE_P(TrainsInPlayerData, SimulatorSessionTest, testing::Bool());

}  // namespace
}  // namespace railmate
