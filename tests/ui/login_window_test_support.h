#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <fstream>
#include <functional>

#include "named_child.h"
#include "engine/engine.h"
#include "game_time_follows_program.h"
#include "core/front_end.h"
#include "memory_keyring.h"
#include "event_wait.h"
#include "recording_front_end.h"
#include "simulator.h"

namespace railmate::testing_support {

// An engine against a simulator of its own on free ports, with a settings file that points at it.
class SimulatedLogin : public ::testing::Test {
 protected:
  static sim::SimulatorOptions simulator_options(std::string latest_version = sim::kProgramVersion) {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.qq.latest_version = std::move(latest_version);
    return options;
  }

  explicit SimulatedLogin(sim::SimulatorOptions options = simulator_options(), std::string extra_settings = {})
      : simulator(std::move(options)), extra_settings_(std::move(extra_settings)) {
    game_time_follows(simulator, engine.clock());
  }

  std::filesystem::path folder() const { return dir.path().toStdString(); }

  sim::Simulator simulator;
  QTemporaryDir dir;
  RecordingFrontEnd front_end;

 private:
  std::string extra_settings_;

 protected:
  Engine engine{settings_file(), front_end, ClockKind::Manual, std::make_unique<MemoryKeyring>(true)};

 private:
  std::filesystem::path settings_file() {
    const std::filesystem::path file = folder() / "train_config.ini";
    std::ofstream(file) << simulator.config_section() << extra_settings_;
    return file;
  }
};

}  // namespace railmate::testing_support
