// The shipped program's whole start, as a user runs it: `railmate --headless` started as a
// process against a fresh simulator world each run (5,000 route trains, 1,000 friends, 300
// houses; the simulator in a child process of its own, the player made before the program
// comes), as a new user: a settings file with the site's lines only and an empty state folder.
//
// 1. Login and player data: the program is ended at the log line that marks the loaded player
//    data, and paired in the same run with a bare libcurl client (a process too) that sends the
//    very requests the program sent, over one kept-alive connection, to the world they were
//    recorded on (an equal one); the two alternate which goes first. That world has answered
//    the recording run's login before, so the program's timed run is the second login on its
//    fresh world (the first, on a server that has never answered it, is printed apart). Medians
//    of RUNS, and the ratios of both.
// 2. The start to "开始挂机": wall time split into the server's CPU, the deliberate pauses (one
//    second after each daily reward claimed) and the client's own CPU; then the same at twice
//    the route trains, for the client's growth per 1,000 route trains.
//
//   bench_whole_start [RUNS]   (default 11)

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "large_game_site.h"
#include "program_child.h"
#include "simulator_child.h"

namespace {

using namespace railmate::bench;

constexpr const char* kPlayerDataLoaded = "读取玩家火车完毕!";
constexpr const char* kHangupStarted = "开始挂机";
constexpr const char* kRewardClaim = "getDailyConLoginGift";
constexpr double kPauseAfterClaimMs = 1000;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Side {
  std::vector<double> wall_ms, cpu_ms;
  void add(const ProgramRun& run) {
    wall_ms.push_back(run.wall_ms);
    cpu_ms.push_back(run.cpu_ms);
  }
};

// The program logs the demo account in against `simulator` and runs up to `marker`.
std::optional<ProgramRun> program_run(SimulatorChild& simulator, const QTemporaryDir& dir, const std::string& marker) {
  const std::string settings = write_settings(dir, simulator.config_section());
  const QTemporaryDir state;
  ProgramChild program;
  if (!program.start(shipped_program(), {"--headless", "--qq", "10001", "--config", settings},
                     new_user_environment(state))) {
    return std::nullopt;
  }
  return program.run_to(marker);
}

// The bare client as a process; its wall time from start to exit, its CPU from its rusage.
std::optional<ProgramRun> bare_run(SimulatorChild& simulator, const std::string& requests_file) {
  ProgramChild bare;
  if (!bare.start(BARE_CLIENT_PROGRAM, {requests_file, simulator.main_url()}, {}, true)) return std::nullopt;
  return bare.run_to_exit();
}

struct Split {
  double wall_ms, client_cpu_ms, server_cpu_ms, pauses_ms;
};

// One start to "开始挂机" on a fresh world of `world`.
std::optional<Split> split_run(const sim::WorldOptions& world, const QTemporaryDir& dir) {
  SimulatorChild simulator;
  if (!simulator.start(world)) return std::nullopt;
  simulator.clear_recorder();
  const double server_before = simulator.cpu_ms();
  const std::optional<ProgramRun> run = program_run(simulator, dir, kHangupStarted);
  if (!run) return std::nullopt;
  const double server_ms = simulator.cpu_ms() - server_before;
  std::size_t claims = 0;
  for (const RecordedRequest& request : simulator.recorded()) {
    claims += request.target.find(kRewardClaim) != std::string::npos;
  }
  return Split{run->wall_ms, run->cpu_ms, server_ms, static_cast<double>(claims) * kPauseAfterClaimMs};
}

std::optional<Split> median_split(const sim::WorldOptions& world, const QTemporaryDir& dir, int runs) {
  std::vector<double> wall, client, server, pauses;
  for (int run = 0; run < runs; ++run) {
    const std::optional<Split> split = split_run(world, dir);
    if (!split) return std::nullopt;
    wall.push_back(split->wall_ms);
    client.push_back(split->client_cpu_ms);
    server.push_back(split->server_cpu_ms);
    pauses.push_back(split->pauses_ms);
  }
  return Split{median(wall), median(client), median(server), median(pauses)};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const sim::WorldOptions world = large_player_world();
  QTemporaryDir dir;
  const std::string requests_file = dir.filePath("requests").toStdString();

  // What the program sends up to its player data, recorded once on a world that then serves
  // the bare client's replays: the login's digest is bound to that world's challenge.
  SimulatorChild recorded_world;
  if (!recorded_world.start(world)) {
    std::cerr << "cannot start the simulator" << std::endl;
    return 1;
  }
  recorded_world.clear_recorder();
  if (!program_run(recorded_world, dir, kPlayerDataLoaded)) {
    std::cerr << "the program did not load the player data" << std::endl;
    return 1;
  }
  const std::vector<RecordedRequest> requests = recorded_world.recorded();
  std::ofstream(requests_file, std::ios::binary) << requests_fields(requests);
  std::printf("login and player data: %zu requests, %d route trains, %d friends, %d houses\n", requests.size(),
              world.route_trains, world.friends, world.houses);

  Side first_side, program_side, bare_side;
  for (int run = 0; run < runs; ++run) {
    std::optional<ProgramRun> first, program, bare;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (run % 2 == 0)) {
        SimulatorChild simulator;  // a fresh world for each of the program's runs
        if (!simulator.start(world)) return 1;
        // The bare client's world has served this login before (the recording run), so the
        // pairing takes the program's second login on its world; its first, on a server that has
        // never answered it, is shown apart.
        first = program_run(simulator, dir, kPlayerDataLoaded);
        program = program_run(simulator, dir, kPlayerDataLoaded);
        if (!first) return std::cerr << "the program did not load the player data" << std::endl, 1;
        if (!program) return std::cerr << "the program did not load the player data" << std::endl, 1;
      } else {
        bare = bare_run(recorded_world, requests_file);
        if (!bare) return std::cerr << "the bare client failed" << std::endl, 1;
      }
    }
    std::printf("run %2d (%s first): program %6.1f ms wall %6.1f ms CPU; bare %6.1f ms wall %6.1f ms CPU\n", run + 1,
                run % 2 == 0 ? "program" : "bare", program->wall_ms, program->cpu_ms, bare->wall_ms, bare->cpu_ms);
    first_side.add(*first);
    program_side.add(*program);
    bare_side.add(*bare);
  }
  const double program_wall = median(program_side.wall_ms), program_cpu = median(program_side.cpu_ms);
  const double bare_wall = median(bare_side.wall_ms), bare_cpu = median(bare_side.cpu_ms);
  std::printf("median of %d, whole processes:\n", runs);
  std::printf("  program  %6.1f ms wall, %6.1f ms CPU\n  bare     %6.1f ms wall, %6.1f ms CPU\n", program_wall,
              program_cpu, bare_wall, bare_cpu);
  std::printf("  ratio: wall %.2fx (limit 1.5x), CPU %.2fx (limit 2x)\n", program_wall / bare_wall,
              program_cpu / bare_cpu);
  const double first_wall = median(first_side.wall_ms), first_cpu = median(first_side.cpu_ms);
  std::printf("  the program's first login on a fresh world: %6.1f ms wall, %6.1f ms CPU (%.2fx, %.2fx)\n", first_wall,
              first_cpu, first_wall / bare_wall, first_cpu / bare_cpu);

  const std::optional<Split> start = median_split(world, dir, runs);
  sim::WorldOptions twice = world;
  twice.route_trains *= 2;
  const std::optional<Split> start_twice = median_split(twice, dir, std::max(1, runs / 2));
  if (!start || !start_twice) {
    std::cerr << "the program did not reach the hang-up" << std::endl;
    return 1;
  }
  const double other_ms = start->wall_ms - start->client_cpu_ms - start->server_cpu_ms - start->pauses_ms;
  std::printf("start to \"%s\", median of %d: %.0f ms wall =\n", kHangupStarted, runs, start->wall_ms);
  std::printf("  %6.0f ms server CPU\n  %6.0f ms deliberate pauses (after each daily reward claimed)\n"
              "  %6.0f ms the client's own CPU (limit 150)\n  %6.0f ms the rest (waits on the loopback)\n",
              start->server_cpu_ms, start->pauses_ms, start->client_cpu_ms, other_ms);
  std::printf("  at %d route trains: the client's CPU %.0f ms: %.1f ms per 1,000 route trains (limit 15)\n",
              twice.route_trains, start_twice->client_cpu_ms,
              (start_twice->client_cpu_ms - start->client_cpu_ms) * 1000.0 / world.route_trains);
  return 0;
}
