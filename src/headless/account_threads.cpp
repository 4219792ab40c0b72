#include "account_threads.h"

#include "account_play.h"
#include "headless_front_end.h"
#include "headless_options.h"
#include "headless_run.h"
#include "line_stream.h"
#include "locked_terminal.h"

#include "engine/engine.h"

#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace railmate {
namespace {

// One account on the calling thread: an engine of its own that shares the run's settings file
// and maintenance answer, and stops with the run.
int play_alone(const std::string& qq, Engine& run_engine, const HeadlessPlay& play, std::ostream& out,
               std::ostream& err) {
  LineStream out_lines(out);
  LineStream err_lines(err);
  HeadlessFrontEnd front_end(play.terminal, err_lines, play.environment.picture_dir);
  Engine engine(run_engine, front_end, ClockKind::System, {},
                play.options.save_password ? PasswordSaving::Keep : PasswordSaving::Never);
  tell_kept_obfuscated(engine.passwords(), err_lines);
  const StopSource::Subscription follows_run = run_engine.stop().on_request([&engine] { engine.stop().request(); });
  return play_account(engine, front_end, qq, "[" + qq + "] ", play, out_lines, err_lines);
}

}  // namespace

int play_on_threads(Engine& engine, const HeadlessPlay& play, std::ostream& out, std::ostream& err) {
  LockedTerminal terminal(play.terminal);
  const HeadlessPlay shared{
      .options = play.options, .environment = play.environment, .terminal = terminal, .started_ms = play.started_ms};
  const std::vector<std::string>& accounts = play.options.accounts;
  std::vector<int> exit_codes(accounts.size(), 0);
  std::vector<std::unique_ptr<QThread>> threads;
  QEventLoop all_ended;
  size_t running = accounts.size();
  for (size_t index = 0; index < accounts.size(); ++index) {
    threads.emplace_back(
        QThread::create([&, index] { exit_codes[index] = play_alone(accounts[index], engine, shared, out, err); }));
    QObject::connect(threads.back().get(), &QThread::finished, &all_ended, [&running, &all_ended] {
      if (--running == 0) all_ended.quit();
    });
    threads.back()->start();
  }
  all_ended.exec();
  for (const auto& thread : threads) thread->wait();
  return std::max(engine.exit_code(), *std::max_element(exit_codes.begin(), exit_codes.end()));
}

}  // namespace railmate
