// A full session start (new credentials, definitions, the player's name and data, friends,
// houses, the train list with its route details, tables, rewards, collections, route requests) of
// a large player: 5,000 route trains, 1,000 friends, 300 houses. The simulator runs in a child
// process, so the CPU is the program's own. The QQ login before it is not measured; each run
// logs in on a new engine.
//
//   bench_session_start [RUNS]   (default 5; medians)

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "large_game_site.h"
#include "process_cost.h"
#include "simulator_child.h"

#include "engine/account_session.h"

namespace {

using namespace railmate;
using namespace railmate::bench;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  SimulatorChild simulator;  // forked before any thread exists
  if (!simulator.start(large_player_world())) {
    std::cerr << "cannot start the simulator" << std::endl;
    return 1;
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string settings_file = write_settings(dir, simulator.config_section());
  SilentFrontEnd front_end;
  std::vector<double> walls, cpus;
  for (int run = 0; run < runs; ++run) {
    auto engine = std::make_unique<Engine>(settings_file, front_end, ClockKind::System,
                                           std::unique_ptr<SecretKeyring>{}, PasswordSaving::Never);
    engine->set_unattended(true);
    AccountSession* account = log_in_demo_account(*engine);
    if (account == nullptr) {
      std::cerr << "the demo account could not log in" << std::endl;
      return 1;
    }
    SessionStart started = SessionStart::Stopped;
    const Cost cost = measure([&] { started = account->start(); });
    const std::size_t trains = account->trains().trains.size();
    const std::size_t details = account->trains().route_details.size();
    const std::size_t friends = account->friends().friends.size();
    const std::size_t houses = account->houses().size();
    if (started != SessionStart::Ready || trains < 5000 || friends != 1000 || houses != 300) {
      std::cerr << "the start did not bring the whole player in: " << trains << " trains, " << friends << " friends, "
                << houses << " houses" << std::endl;
      return 1;
    }
    std::printf("run %d: %.0f ms wall, %.0f ms CPU (%zu trains, %zu route details, %zu friends, %zu houses)\n", run + 1,
                cost.wall_ms, cost.cpu_ms, trains, details, friends, houses);
    walls.push_back(cost.wall_ms);
    cpus.push_back(cost.cpu_ms);
  }
  std::printf("full session start, median of %d: %.0f ms wall (limit 3000), %.0f ms CPU (limit 1000)\n", runs,
              median(walls), median(cpus));
  return 0;
}
