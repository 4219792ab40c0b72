// The account session's start against the whole simulator, after a real QQ login.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "core/clock.h"
#include "engine/engine.h"
#include "login/login_flow.h"
#include "memory_keyring.h"
#include "started_simulator.h"
#include "recording_front_end.h"
#include "session/game_client.h"
#include "simulator.h"

namespace railmate {
namespace {

using testing_support::MemoryKeyring;
using testing_support::RecordingFrontEnd;

// The flag chooses how the 1200 trains reach the client: inside the player data, or through a
// request of their own.
sim::SimulatorOptions small_world(bool trains_in_player_data) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world.route_trains = 1200;
  options.world.houses = 8;
  options.world.route_trains_in_player_data = trains_in_player_data;
  return options;
}

std::filesystem::path settings_file(const QTemporaryDir& dir, const sim::Simulator& simulator) {
  const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
  // No house upgrades: each would read the player data again.
  std::ofstream(file) << simulator.config_section() << "\n[10001]\n自动升级房屋=0\n";
  return file;
}

// The parameter is that flag; each test runs once with either value, and both ways must lead to
// the same loaded state.
class SimulatorStartTest : public testing::TestWithParam<bool> {
 protected:
  SessionStart start() {
    engine.set_unattended(true);  // the reward page is left by the program
    return account.start();
  }
  std::size_t requests(std::string_view path) { return simulator.main_server().recorder().with_path(path).size(); }

  // The order of these members matters: the engine's settings are written from the simulator and
  // into the directory, and the session needs both the simulator and the engine.
  sim::Simulator simulator{small_world(GetParam())};
  QTemporaryDir dir;
  RecordingFrontEnd front_end;
  Engine engine{settings_file(dir, simulator), front_end, ClockKind::Manual, std::make_unique<MemoryKeyring>(true)};
  AccountSession& account = testing_support::open_simulated_session(simulator, engine, "10001");
};

TEST_P(SimulatorStartTest, OpensTheSessionAndLoadsDefinitionsAndPlayerData) {
  ASSERT_EQ(start(), SessionStart::Ready);
  const Session& session = account.game().session();
  EXPECT_FALSE(session.openid.empty());
  EXPECT_FALSE(session.fbuid.empty());
  EXPECT_NE(session.fbtok, "");
  // "%7C" is the URL-encoded form of "|"; the token must be kept decoded.
  EXPECT_EQ(session.fbtok.find("%7C"), std::string::npos);

  const DefinitionTables& tables = account.definitions();
  EXPECT_GT(tables.car_defs.size(), 1u);
  EXPECT_EQ(tables.levels.size(), 61u);
  EXPECT_GT(tables.industry_node_defs.size(), 1u);
  EXPECT_GT(tables.mixture_defs.size(), 0u);
  EXPECT_FALSE(account.train_kinds().options.empty());
  EXPECT_EQ(account.train_kinds().selected, -1);

  const PlayerState& state = account.player();
  EXPECT_EQ(state.data.route_trains.size(), 1200u);
  EXPECT_EQ(state.data.buildings.size(), 9u);  // the station and eight houses
  EXPECT_FALSE(state.data.tok.empty());
  ASSERT_FALSE(state.train_id_batches.empty());
  // The ids of all 1200 trains have to fit into one or two batches.
  EXPECT_LE(state.train_id_batches.size(), 2u);
  // Trains that came with the player data must not be asked for again; otherwise one request
  // brings them.
  EXPECT_EQ(requests("/traindb/getTrainsData"), GetParam() ? 0u : 1u);

  EXPECT_EQ(account.summary().money().toStdString(), state.display.money);
  EXPECT_FALSE(account.summary().money().isEmpty());
  EXPECT_FALSE(account.summary().level().isEmpty());
  EXPECT_TRUE(front_end.messages.empty());
  EXPECT_FALSE(engine.stop().requested());
}

// The first player data request is answered as expired. The start must fetch the credentials again
// and repeat the request, so both paths are seen twice, and still end as Ready without the caller
// noticing.
TEST_P(SimulatorStartTest, AnExpiredSessionIsRenewedDuringTheLoad) {
  sim::FaultRule expiry;
  expiry.path_contains = "MyDataList";
  expiry.kind = sim::FaultKind::Expired;
  // Added before start(), since the fault has to be there when the load reaches the player data.
  simulator.faults().add(expiry);
  ASSERT_EQ(start(), SessionStart::Ready);
  EXPECT_EQ(requests("/cgi-bin/appstage/userapp_getopeninfo.cgi"), 2u);
  EXPECT_EQ(requests("/traindb/MyDataList"), 2u);
  EXPECT_FALSE(account.player().data.tok.empty());
}

INSTANTIATE_TEST_SUITE_P(TrainsInPlayerData, SimulatorStartTest, testing::Bool());

}  // namespace
}  // namespace railmate
