// The hang-up of a large player (5,000 route trains, 1,000 friends, 300 houses) while no train
// is ready, on the real clock: the game's clock is set back four hours once the world is made,
// so every train is on its way. The CPU is the whole process's over a window of real time; the
// simulated game runs in-process and only answers the rare keep-alive, so the figure is an
// upper bound of the program's own.
//
//   bench_hangup_idle [SECONDS]   (default 20)

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "large_game_site.h"
#include "process_cost.h"

#include "automation/game_tables.h"
#include "game/game_clock.h"
#include "game/player_data_loader.h"
#include "automation/hangup.h"
#include "engine/account_session.h"
#include "login/login_flow.h"

namespace {

using namespace railmate;
using namespace railmate::bench;

constexpr int64_t kSetBackSeconds = 4 * 3600;  // longer than the plain world's longest wait at home
constexpr int kCountdownColumn = 4;

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QCoreApplication app(argc, argv);
  LargeGameSite site(large_player_world(), ClockKind::System, "空间校友=0\n");  // one game site here
  Engine& engine = site.engine;
  AccountSession& account = site.account;
  engine.set_unattended(true);
  if (load_player_data(account.game(), {}, account.player()) != LoadOutcome::Loaded) return 1;  // makes the world
  site.game.clock().advance(-kSetBackSeconds);

  if (account.start() != SessionStart::Ready || !account.hangup().cycle().running()) {
    std::cerr << "the session did not start or the hang-up did not run" << std::endl;
    return 1;
  }
  engine.clock().wait_us(2'000'000);  // the first cycles after the start
  const int32_t sent_before = account.game().session().sent_count;
  const std::string countdown_before = account.tables().trains.cell(0, kCountdownColumn);
  const Cost idle = measure([&] { engine.clock().wait_us(int64_t{seconds} * 1'000'000); });
  const int32_t sent = account.game().session().sent_count - sent_before;
  const std::string countdown_after = account.tables().trains.cell(0, kCountdownColumn);

  std::printf("%zu trains, none ready; countdown of the first train %s -> %s; %d dispatches in the window\n",
              account.trains().trains.size(), countdown_before.c_str(), countdown_after.c_str(), sent);
  std::printf("hang-up idle for %.1f s of real time: %.0f ms CPU = %.2f %% of one core (limit 1 %%)\n",
              idle.wall_ms / 1000, idle.cpu_ms, 100 * idle.cpu_ms / idle.wall_ms);
  if (sent != 0 || countdown_before == countdown_after || !account.hangup().cycle().running()) {
    std::cerr << "the hang-up was not idling over waiting trains" << std::endl;
    return 1;
  }
  return 0;
}
