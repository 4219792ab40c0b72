// How long the window's thread goes unanswered while the main window runs the whole session
// start of a large player (5,000 route trains, 1,000 friends, 300 houses): a 100 ms timer on that
// thread records the longest gap between its ticks, from the window's creation until the hang-up
// has started. The simulator runs in a child process; the window is shown offscreen unless a
// platform is given.
//
//   bench_gui_responsiveness [RUNS]   (default 3; the worst gap of each run, limit 250 ms)

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "large_game_site.h"
#include "main_window.h"
#include "simulator_child.h"

#include "automation/play_state.h"

namespace {

using namespace railmate;
using namespace railmate::bench;

constexpr int kTickMs = 100;
constexpr int kStartLimitMs = 120'000;

// The longest gap between ticks of a 100 ms timer while the window starts the session; negative
// when the start did not reach the hang-up.
double worst_gap_during_start(const std::string& settings_file, FrontEnd& front_end) {
  auto engine = std::make_unique<Engine>(settings_file, front_end, ClockKind::System,
                                         std::unique_ptr<SecretKeyring>{}, PasswordSaving::Never);
  engine->set_unattended(true);
  if (!log_in_demo_account(*engine)) return -1;
  engine->settings().set_first_login_pending("10001", false);  // no setup question to answer

  QElapsedTimer since_tick;
  qint64 worst_ms = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    worst_ms = std::max(worst_ms, since_tick.restart());
  });
  QEventLoop until_playing;
  QObject::connect(&engine->play_state(), &PlayState::hangup_running_changed, &until_playing, &QEventLoop::quit);
  QTimer::singleShot(kStartLimitMs, &until_playing, &QEventLoop::quit);

  since_tick.start();
  ticker.start(kTickMs);
  MainWindow window(*engine);
  window.show();
  until_playing.exec();
  ticker.stop();
  const bool playing = engine->play_state().hangup_running();
  std::printf("  %zu trains, %zu friends, %zu houses; hang-up %s\n", engine->trains().trains.size(),
              static_cast<std::size_t>(engine->friends().friends.size()), engine->houses().size(),
              playing ? "started" : "NOT started");
  engine->close_play();
  // The gap counts from the tick due, so a tick on time is a gap of about kTickMs.
  return playing ? static_cast<double>(worst_ms - kTickMs) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  SimulatorChild simulator;  // forked before any thread exists
  if (!simulator.start(large_player_world())) {
    std::cerr << "cannot start the simulator" << std::endl;
    return 1;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string settings_file = write_settings(dir, simulator.config_section());
  SilentFrontEnd front_end;
  double worst = 0;
  for (int run = 0; run < runs; ++run) {
    const double late_ms = worst_gap_during_start(settings_file, front_end);
    if (late_ms < 0) {
      std::cerr << "run " << run + 1 << ": the start did not reach the hang-up" << std::endl;
      return 1;
    }
    std::printf("run %d: a 100 ms tick came at most %.0f ms late\n", run + 1, late_ms);
    worst = std::max(worst, late_ms);
  }
  std::printf("window thread during the start, worst of %d runs: %.0f ms late (limit 250 ms)\n", runs, worst);
  return 0;
}
