// Peak resident memory of the shipped program's whole headless start (login, then the session
// start sequence up to the hang-up) for a very large player: `railmate --headless` as a process,
// the simulator in a child process of its own. Resident memory is read at every log line, so a
// growth shows at the stage that made it. Afterwards the same world is loaded once more
// in-process to check that the client really holds every route train.
//
//   bench_start_memory [ROUTE_TRAINS [no-routes]]   (default 50,000 with route management, as a
//                                                    new account has it)

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "large_game_site.h"
#include "program_child.h"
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
  sim::WorldOptions world = large_player_world();
  world.route_trains = route_trains;
  return world;
}

}  // namespace

int main(int argc, char** argv) {
  const int route_trains = argc > 1 ? std::atoi(argv[1]) : 50000;
  const bool route_management = !(argc > 2 && std::string(argv[2]) == "no-routes");
  QTemporaryDir dir;
  std::vector<Stage> stages;
  std::optional<ProgramRun> run;
  {
    SimulatorChild simulator;
    if (route_trains < 1 || !simulator.start(large_world(route_trains))) {
      std::cerr << "cannot start the simulator" << std::endl;
      return 1;
    }
    std::vector<std::string> arguments{"--headless", "--qq", "10001", "--config",
                                       write_settings(dir, simulator.config_section())};
    if (!route_management) arguments.emplace_back("--no-routes");
    const QTemporaryDir state;
    ProgramChild program;
    if (!program.start(shipped_program(), arguments, new_user_environment(state))) return 1;
    run = program.run_to("开始挂机", [&](const std::string& line) {
      stages.push_back(
          {line, process_status_mb(program.pid(), "VmRSS"), process_status_mb(program.pid(), "VmHWM")});
    });
  }
  if (!run) {
    std::cerr << "the program did not reach the hang-up" << std::endl;
    return 1;
  }
  std::printf("%9s %9s  %s\n", "RSS MB", "peak MB", "after log line");
  for (const Stage& stage : stages) std::printf("%9.1f %9.1f  %s\n", stage.rss_mb, stage.peak_mb, stage.line.c_str());
  std::printf(
      "railmate --headless with %d route trains, route management %s: %.0f ms wall, %.0f ms CPU to the hang-up; "
      "peak resident %.1f MB (limit %.0f MB)\n",
      route_trains, route_management ? "on" : "off", run->wall_ms, run->cpu_ms, run->peak_mb, kLimitMb);

  QCoreApplication app(argc, argv);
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
