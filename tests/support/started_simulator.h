#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "core/clock.h"
#include "engine/engine.h"
#include "login/login_flow.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "session/game_client.h"
#include "simulator.h"

namespace railmate::testing_support {

// A small simulated world with the demo account logged in and its session started on a manual
// clock: what game features run against.
class StartedSimulator : public testing::Test {
 protected:
  static sim::SimulatorOptions world(int route_trains, int friends) {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.world.route_trains = route_trains;
    options.world.friends = friends;
    return options;
  }

  explicit StartedSimulator(sim::SimulatorOptions options = world(40, 30)) : simulator(std::move(options)) {}

  void SetUp() override {
    LoginFlow& flow = engine.login_flow();
    flow.account = "10001";
    flow.password_box = "railmate";
    ASSERT_EQ(flow.press_login(), LoginFlow::Outcome::LoggedIn);
    ASSERT_EQ(engine.start_session(*engine.login_flow().logged_in()), SessionStart::Ready);
    simulator.main_server().recorder().clear();
  }

  std::vector<sim::Request> requests(std::string_view path) {
    return simulator.main_server().recorder().with_path(path);
  }

  sim::Simulator simulator;
  QTemporaryDir dir;
  RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::Manual, std::make_unique<MemoryKeyring>(true)};
  GameClient& game = engine.game();
  const Session& session = engine.game().session();

 private:
  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << simulator.config_section();
    return file;
  }
};

}  // namespace railmate::testing_support
