// Hours of play on the manual clock: the hang-up of a demo player, whose trains come back within
// a minute, loads passengers and dispatches for CYCLES one-second cycles while the simulated
// game's clock follows the program's. Resident memory after 1,000 cycles and at the end shows
// whether the play grows; it includes the simulated game, which runs in-process and keeps only
// its newest requests. Fast mode by default; "safe" loads every passenger through the game
// (about 130 requests a cycle, so ten times slower).
//
//   bench_hangup_cycles [CYCLES [safe]]   (default 10,000 in fast mode)

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "large_game_site.h"
#include "process_cost.h"

#include "game/game_clock.h"
#include "automation/hangup.h"
#include "engine/account_session.h"
#include "login/login_flow.h"

namespace {

using namespace railmate;
using namespace railmate::bench;

constexpr int kMarkEvery = 1000;

struct Mark {
  int cycle;
  int32_t sent;
  double rss_mb;
};

sim::WorldOptions demo_world() {
  sim::WorldOptions world;
  world.route_trains = 200;
  world.friends = 100;
  world.houses = 40;
  world.demo = true;
  world.speed = 1e-9;  // the game's time moves with the program's manual clock only
  return world;
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::max(2 * kMarkEvery, std::atoi(argv[1])) : 10000;
  const bool safe_mode = argc > 2 && std::string(argv[2]) == "safe";
  QCoreApplication app(argc, argv);
  // One game site here; no pause after a dispatch, so only the cycles move the clock.
  LargeGameSite site(demo_world(), ClockKind::Manual,
                     std::string("空间校友=0\nTime=0\n安全模式=") + (safe_mode ? "1" : "0") + "\n");
  site.server.recorder().keep_at_most(100);
  Engine& engine = site.engine;
  AccountSession& account = site.account;
  auto& clock = static_cast<ManualClock&>(engine.clock());
  engine.set_unattended(true);
  if (account.start() != SessionStart::Ready || !account.hangup().cycle().running()) {
    std::cerr << "the session did not start or the hang-up did not run" << std::endl;
    return 1;
  }

  const int64_t program_start_ms = clock.now_ms();
  const int64_t game_start = site.game.clock().now();
  std::vector<Mark> marks;
  const Cost play_cost = measure([&] {
    for (int cycle = 1; cycle <= cycles; ++cycle) {
      clock.advance_ms(1000);
      const int64_t program_seconds = (clock.now_ms() - program_start_ms) / 1000;
      site.game.clock().advance(game_start + program_seconds - site.game.clock().now());
      if (cycle % kMarkEvery == 0 || cycle == cycles) {
        marks.push_back({cycle, account.game().session().sent_count, status_mb("VmRSS")});
      }
    }
  });

  std::printf("%s mode: %d cycles (%.1f h of play) in %.0f s wall, %.0f s CPU\n", safe_mode ? "safe" : "fast", cycles,
              static_cast<double>(clock.now_ms() - program_start_ms) / 3.6e6, play_cost.wall_ms / 1000,
              play_cost.cpu_ms / 1000);
  std::printf("%8s %11s %8s\n", "cycles", "dispatches", "RSS MB");
  for (const Mark& mark : marks) std::printf("%8d %11d %8.1f\n", mark.cycle, mark.sent, mark.rss_mb);
  std::printf("peak resident %.1f MB\n", status_mb("VmHWM"));
  const int32_t sent = marks.back().sent;
  const int32_t sent_at_mark = marks.front().sent;
  if (sent <= sent_at_mark || engine.stop().requested()) {
    std::cerr << "the play stopped dispatching or ended the program" << std::endl;
    return 1;
  }
  return 0;
}
