#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/clock.h"
#include "engine/account_login.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "game_time_follows_program.h"
#include "login/login_flow.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "session/game_client.h"
#include "simulator.h"

namespace railmate::testing_support {

// Logs `qq` (password "railmate") in on `engine` and opens its session, as the program does.
// The game's time moves with the engine's manual clock from then on.
inline AccountSession& open_simulated_session(sim::Simulator& simulator, Engine& engine, const std::string& qq) {
  game_time_follows(simulator, engine.clock());
  const std::unique_ptr<AccountLogin> login = engine.begin_login();
  login->flow().account = qq;
  login->flow().password_box = "railmate";
  if (login->flow().press_login() != LoginFlow::Outcome::LoggedIn) throw std::runtime_error("login of " + qq + " failed");
  return engine.open_session(*login);
}

// The demo account logged in to a simulator of its own, its session opened but not started. The
// settings file holds the simulator's section, then `more_settings`.
class LoggedInSimulator : public testing::Test {
 protected:
  explicit LoggedInSimulator(ClockKind clock, const std::string& more_settings = {})
      : engine(settings_file(more_settings), front_end, clock, std::make_unique<MemoryKeyring>(true)) {}

  sim::Simulator simulator{sim::options_on_free_ports()};
  QTemporaryDir dir;
  RecordingFrontEnd front_end;
  Engine engine;
  AccountSession& account = open_simulated_session(simulator, engine, "10001");

 private:
  std::filesystem::path settings_file(const std::string& more_settings) {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << simulator.config_section() << more_settings;
    return file;
  }
};

// A small simulated world with the demo account logged in and its session started by the
// program's own start sequence, on a manual clock; then the play stops (as on closing), so game
// features run against a quiet session. The start leaves today's rewards and the route requests
// to the features under test.
class StartedSimulator : public testing::Test {
 protected:
  static sim::SimulatorOptions world(int route_trains, int friends) {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.world.route_trains = route_trains;
    options.world.friends = friends;
    return options;
  }

  explicit StartedSimulator(sim::SimulatorOptions options = world(40, 30)) : simulator(std::move(options)) {}

  std::vector<sim::Request> requests(std::string_view path) {
    return simulator.main_server().recorder().with_path(path);
  }

  sim::Simulator simulator;
  QTemporaryDir dir;
  RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::Manual, std::make_unique<MemoryKeyring>(true)};
  AccountSession& account = started_session();
  GameClient& game = account.game();
  const Session& session = account.game().session();

 private:
  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << simulator.config_section() << "\n[10001]\n自动接受=0\n自动领取奖品=0\n";
    return file;
  }

  AccountSession& started_session() {
    engine.set_unattended(true);  // the reward page is left by the program
    AccountSession& started = open_simulated_session(simulator, engine, "10001");
    if (started.start() != SessionStart::Ready) throw std::runtime_error("the session start failed");
    started.close_play();
    simulator.main_server().recorder().clear();
    return started;
  }
};

}  // namespace railmate::testing_support
