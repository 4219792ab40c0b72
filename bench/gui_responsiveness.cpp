// How long the window's thread goes unanswered while the main window runs the whole session
// start of a large player (5,000 route trains, 1,000 friends, 300 houses), and then while it
// leaves every route idle for a day or more by the route page's rules with the hang-up playing: a
// 100 ms timer on that thread records the longest gap between its ticks, from the window's
// creation until the hang-up has started, and over the whole delete-by-rules run. Each run has
// its own simulator in a child process; the window is shown offscreen unless a platform is given.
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
#include <vector>

#include "large_game_site.h"
#include "main_window.h"
#include "simulator_child.h"

#include "automation/game_tables.h"
#include "automation/play_state.h"
#include "automation/route_management/route_management.h"

namespace {

using namespace railmate;
using namespace railmate::bench;

constexpr int kTickMs = 100;
constexpr int kStartLimitMs = 120'000;

// The longest gap between ticks of a 100 ms timer on this thread, counted from the tick due, so
// a tick on time is a gap of about 0.
class TickWatch {
 public:
  TickWatch() {
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { worst_ms_ = std::max(worst_ms_, since_tick_.restart()); });
  }
  void start() {
    worst_ms_ = 0;
    since_tick_.start();
    ticker_.start(kTickMs);
  }
  double stop() {
    ticker_.stop();
    worst_ms_ = std::max(worst_ms_, since_tick_.elapsed());
    return static_cast<double>(worst_ms_ - kTickMs);
  }

 private:
  QTimer ticker_;
  QElapsedTimer since_tick_;
  qint64 worst_ms_ = 0;
};

struct RunLateness {
  double start_ms = -1;   // negative when the start did not reach the hang-up
  double routes_ms = -1;  // during the delete-by-rules run
};

// Leaves, by the rules, every route that has not departed for a day, while the hang-up plays.
double worst_gap_during_route_clean_up(AccountSession& account, TickWatch& watch) {
  RouteManagement& routes = account.route_management();
  routes.route_tab_changed(1);
  const int deletable = routes.deletable().size();
  routes.rules() = DeleteRules{.days_on = true, .days = 1};
  QElapsedTimer took;
  took.start();
  watch.start();
  const int left = routes.delete_by_rules_clicked();
  const double late_ms = watch.stop();
  std::printf("  %d deletable routes, %d left by the rules in %.1f s; %zu trains now\n", deletable, left,
              took.elapsed() / 1000.0, account.trains().trains.size());
  return left > 0 ? late_ms : -1;
}

RunLateness worst_gaps(const std::string& settings_file, FrontEnd& front_end) {
  auto engine = std::make_unique<Engine>(settings_file, front_end, ClockKind::System,
                                         std::unique_ptr<SecretKeyring>{}, PasswordSaving::Never);
  engine->set_unattended(true);
  AccountSession* account = log_in_demo_account(*engine);
  if (account == nullptr) return {};
  engine->settings().set_first_login_pending("10001", false);  // no setup question to answer

  TickWatch watch;
  QEventLoop until_playing;
  QObject::connect(&account->play_state(), &PlayState::hangup_running_changed, &until_playing, &QEventLoop::quit);
  QTimer::singleShot(kStartLimitMs, &until_playing, &QEventLoop::quit);

  watch.start();
  MainWindow window(*account);
  window.show();
  until_playing.exec();
  RunLateness lateness;
  lateness.start_ms = watch.stop();
  const bool playing = account->play_state().hangup_running();
  std::printf("  %zu trains, %zu friends, %zu houses; hang-up %s\n", account->trains().trains.size(),
              static_cast<std::size_t>(account->friends().friends.size()), account->houses().size(),
              playing ? "started" : "NOT started");
  if (!playing) lateness.start_ms = -1;
  if (playing) lateness.routes_ms = worst_gap_during_route_clean_up(*account, watch);
  account->close_play();
  return lateness;
}

// Each child holds the command pipes of those forked before it, so they can only end newest first.
struct SimulatorChildren {
  std::vector<std::unique_ptr<SimulatorChild>> all;
  ~SimulatorChildren() {
    while (!all.empty()) all.pop_back();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // A world of its own for each run, since a clean-up leaves the routes it deletes behind; all
  // forked before any thread exists.
  SimulatorChildren simulators;
  for (int run = 0; run < runs; ++run) {
    simulators.all.push_back(std::make_unique<SimulatorChild>());
    if (!simulators.all.back()->start(large_player_world())) {
      std::cerr << "cannot start the simulator" << std::endl;
      return 1;
    }
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  SilentFrontEnd front_end;
  RunLateness worst{0, 0};
  for (int run = 0; run < runs; ++run) {
    // No pause after a dispatch: the hang-up's cycles over the large player's trains, which run
    // inside the clean-up's waits, end in seconds rather than hours and keep the thread busiest.
    const std::string settings_file =
        write_settings(dir, simulators.all[run]->config_section() + "\n[10001]\nTime=0\n");
    const RunLateness late = worst_gaps(settings_file, front_end);
    if (late.start_ms < 0) {
      std::cerr << "run " << run + 1 << ": the start did not reach the hang-up" << std::endl;
      return 1;
    }
    if (late.routes_ms < 0) {
      std::cerr << "run " << run + 1 << ": the rules left no route" << std::endl;
      return 1;
    }
    std::printf("run %d: a 100 ms tick came at most %.0f ms late during the start, %.0f ms during the route clean-up\n",
                run + 1, late.start_ms, late.routes_ms);
    worst.start_ms = std::max(worst.start_ms, late.start_ms);
    worst.routes_ms = std::max(worst.routes_ms, late.routes_ms);
  }
  std::printf("window thread during the start, worst of %d runs: %.0f ms late (limit 250 ms)\n", runs, worst.start_ms);
  std::printf("window thread during a delete-by-rules run, worst of %d runs: %.0f ms late (limit 250 ms)\n", runs,
              worst.routes_ms);
  return 0;
}
