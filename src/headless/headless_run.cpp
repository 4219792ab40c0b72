#include "headless_run.h"

#include "account_run.h"
#include "headless_front_end.h"
#include "stop_triggers.h"
#include "terminal.h"

#include "engine/account_records.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "login/saved_passwords.h"
#include "login/start_notices.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace railmate {
namespace {

// Failed saves (once per cause) and a password kept only scrambled are said on stderr; the run
// goes on with the values in memory.
void tell_storage_problems(Engine& engine, std::ostream& err) {
  QObject::connect(
      &engine.settings(), &SettingsFacade::save_failed, &engine.settings(),
      [&err](const SaveFailure& failure) { err << "railmate: " << failure.text() << std::endl; }, Qt::DirectConnection);
  QObject::connect(&engine.passwords(), &SavedPasswords::kept_obfuscated, &engine.passwords(),
                   [&err](const QString& file) {
                     err << "railmate: " << kept_obfuscated_text(file.toStdString())
                         << " Use --no-save-password to keep none." << std::endl;
                   });
}

// The hang-ups play on the clock's timers until the stop (--duration, a signal, a rule ending
// the last account) or until no account plays any more.
void play_while_accounts_play(Engine& engine) {
  constexpr int64_t kWaitUs = 60'000'000;
  while (engine.playing() && engine.clock().wait_us(kWaitUs) == WaitResult::Done) {}
}

}  // namespace

int run_headless(const HeadlessOptions& options, const HeadlessEnvironment& environment, Terminal& terminal,
                 std::ostream& out, std::ostream& err) {
  HeadlessFrontEnd front_end(terminal, err, environment.picture_dir);
  Engine engine(resolve_settings_path(options.config_file, environment.executable_dir), front_end, ClockKind::System,
                {}, options.save_password ? PasswordSaving::Keep : PasswordSaving::Never);
  if (const std::string problem = engine.settings_file_problem(); !problem.empty()) {
    err << "railmate: " << problem << std::endl;
    return kExitUsage;
  }
  const int64_t started_ms = engine.clock().now_ms();
  tell_storage_problems(engine, err);
  RecordOptions records_options;
  records_options.log_file = options.log_file;
  records_options.log_file_path = options.log_file_path;
  records_options.several_accounts = options.accounts.size() > 1;
  records_options.statistics = options.statistics;
  const AccountRecords records(engine, std::move(records_options));
  const StopTriggers stop_triggers(engine.clock(), engine.stop(), options.duration_seconds);

  if (!hosts_check(engine.front_end(), environment.hosts_file)) return engine.exit_code();
  VersionCheck version_check(engine.config().maker_version, [&err](const VersionNotice& notice) {
    if (notice.update_available) err << notice.notice << std::endl;
  });

  engine.set_unattended(true);
  const bool several = options.accounts.size() > 1;
  std::vector<std::unique_ptr<AccountRun>> runs;
  for (const std::string& qq : options.accounts) {
    if (engine.stop().requested()) break;
    runs.push_back(std::make_unique<AccountRun>(engine, qq, several ? "[" + qq + "] " : "", out, err));
    const std::optional<int> failed = runs.back()->log_in_and_start(options, environment, front_end, terminal);
    version_check.abandon();  // a slow version page never delays a session
    // A lone account that could not log in ends the run at once.
    if (failed && !several) return *failed;
  }
  play_while_accounts_play(engine);
  for (const auto& run : runs) run->close();
  engine.close_all_sessions(SessionEndReason::Closed);
  QCoreApplication::processEvents();  // lines logged from workers at the very end
  const int64_t ran_ms = engine.clock().now_ms() - started_ms;
  int exit_code = engine.exit_code();
  for (const auto& run : runs) {
    run->tell_summary(ran_ms);
    exit_code = std::max(exit_code, run->exit_code());
  }
  return exit_code;
}

}  // namespace railmate
