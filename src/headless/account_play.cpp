#include "account_play.h"

#include "account_run.h"
#include "headless_options.h"
#include "headless_run.h"
#include "line_stream.h"

#include "engine/account_records.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "login/saved_passwords.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <ostream>

namespace railmate {
namespace {

// The hang-ups play on the clock's timers until the stop (--duration, a signal, a rule ending
// the last account) or until no account plays any more.
void play_while_accounts_play(Engine& engine) {
  constexpr int64_t kWaitUs = 60'000'000;
  while (engine.playing() && engine.clock().wait_us(kWaitUs) == WaitResult::Done) {}
}

RecordOptions record_options(const HeadlessOptions& options) {
  RecordOptions records;
  records.log_file = options.log_file;
  records.log_file_path = options.log_file_path;
  records.several_accounts = options.accounts.size() > 1;
  records.statistics = options.statistics;
  return records;
}

}  // namespace

int play_accounts(Engine& engine, FrontEnd& front_end, const std::vector<std::string>& accounts, bool prefixed,
                  const HeadlessPlay& play, std::ostream& out, std::ostream& err) {
  const AccountRecords records(engine, record_options(play.options));
  engine.set_unattended(true);
  std::vector<std::unique_ptr<AccountRun>> runs;
  for (const std::string& qq : accounts) {
    if (engine.stop().requested()) break;
    runs.push_back(std::make_unique<AccountRun>(engine, qq, prefixed ? "[" + qq + "] " : "", out, err));
    const std::optional<int> failed =
        runs.back()->log_in_and_start(play.options, play.environment, front_end, play.terminal);
    if (play.after_login) play.after_login();
    if (failed && !prefixed) return *failed;
  }
  play_while_accounts_play(engine);
  for (const auto& run : runs) run->close();
  engine.close_all_sessions(SessionEndReason::Closed);
  QCoreApplication::processEvents();  // lines logged from workers at the very end
  const int64_t ran_ms = engine.clock().now_ms() - play.started_ms;
  int exit_code = engine.exit_code();
  for (const auto& run : runs) {
    run->tell_summary(ran_ms);
    exit_code = std::max(exit_code, run->exit_code());
  }
  return exit_code;
}

void tell_kept_obfuscated(SavedPasswords& passwords, std::ostream& err) {
  QObject::connect(&passwords, &SavedPasswords::kept_obfuscated, &passwords, [&err](const QString& file) {
    write_line(err, "railmate: " + kept_obfuscated_text(file.toStdString()) + " Use --no-save-password to keep none.");
  });
}

}  // namespace railmate
