// Peak resident memory of the whole headless start (login, then the session start sequence up to
// the hang-up) of a very large player. The simulator runs in a child process, so the figures are
// the client's alone. Resident memory is read at every log line, so a growth shows at the stage
// that made it. Afterwards the same world is loaded once more in-process to check that the client
// really holds every route train.
//
//   bench_start_memory [ROUTE_TRAINS [no-routes]]   (default 50,000 with route management, as a
//                                                    new account has it)

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "large_game_site.h"
#include "process_cost.h"
#include "simulator_child.h"

#include "game/player_data_loader.h"

namespace {

using namespace railmate;
using namespace railmate::bench;

constexpr double kLimitMb = 80;

struct Stage {
  std::string line;
  double rss_mb;
  double peak_mb;
};

sim::WorldOptions large_world(int route_trains) {
  sim::WorldOptions world;
  world.route_trains = route_trains;
  world.demo = false;
  return world;
}

}  // namespace

int main(int argc, char** argv) {
  const int route_trains = argc > 1 ? std::atoi(argv[1]) : 50000;
  const bool route_management = !(argc > 2 && std::string(argv[2]) == "no-routes");
  SimulatorChild simulator;  // forked before any thread exists
  if (route_trains < 1 || !simulator.start(large_world(route_trains))) {
    std::cerr << "cannot start the simulator" << std::endl;
    return 1;
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const double before_mb = status_mb("VmHWM");
  std::vector<Stage> stages;
  int code = 0;
  const Cost start = measure([&] {
    code = headless_start(
        dir, simulator.config_section(),
        [&stages](const std::string& line) {
          stages.push_back({line, status_mb("VmRSS"), status_mb("VmHWM")});
        },
        route_management);
  });
  const double peak_mb = status_mb("VmHWM");
  if (code != 0) return 1;

  std::printf("%9s %9s  %s\n", "RSS MB", "peak MB", "after log line");
  std::printf("%9.1f %9.1f  %s\n", before_mb, before_mb, "(before the start)");
  for (const Stage& stage : stages) {
    std::printf("%9.1f %9.1f  %s\n", stage.rss_mb, stage.peak_mb, stage.line.c_str());
  }
  std::printf(
      "headless start with %d route trains, route management %s: %.0f ms wall, %.0f ms CPU; peak resident "
      "%.1f MB (limit %.0f MB)\n",
      route_trains, route_management ? "on" : "off", start.wall_ms, start.cpu_ms, peak_mb, kLimitMb);

  PlayerState player;
  LargeGameSite site(large_world(route_trains));
  if (load_player_data(site.account.game(), {}, player) != LoadOutcome::Loaded ||
      player.data.route_trains.size() != static_cast<std::size_t>(route_trains)) {
    std::cerr << "the client holds " << player.data.route_trains.size() << " route trains, not " << route_trains
              << std::endl;
    return 1;
  }
  const std::size_t reply_bytes = site.account.game().game_call(my_data_list_request()).value_or("").size();
  std::printf("check: the same world loaded in-process holds all %zu route trains; its player data is %.1f MB\n",
              player.data.route_trains.size(), static_cast<double>(reply_bytes) / (1024.0 * 1024.0));
  return 0;
}
