#include "account_play.h"

#include "account_run.h"
#include "headless_options.h"
#include "headless_run.h"
#include "line_stream.h"

#include "engine/account_records.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "login/saved_passwords.h"

#include <QCoreApplication>

#include <algorithm>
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

int play_account(Engine& engine, FrontEnd& front_end, const std::string& qq, const std::string& prefix,
                 const HeadlessPlay& play, std::ostream& out, std::ostream& err) {
  AccountRecords records(engine, record_options(play.options));
  engine.set_unattended(true);
  AccountRun run(engine, qq, prefix, out, err);
  const std::optional<int> failed = run.log_in_and_start(play.options, play.environment, front_end, play.terminal);
  if (play.after_login) play.after_login();
  if (failed == kExitLoginFailed) records.login_failed(qq);
  if (failed && prefix.empty()) return *failed;
  play_while_accounts_play(engine);
  run.close();
  engine.close_all_sessions(SessionEndReason::Closed);
  QCoreApplication::processEvents();  // lines logged from workers at the very end
  run.tell_summary(engine.clock().now_ms() - play.started_ms);
  return std::max(engine.exit_code(), run.exit_code());
}

void tell_kept_obfuscated(SavedPasswords& passwords, std::ostream& err) {
  QObject::connect(&passwords, &SavedPasswords::kept_obfuscated, &passwords, [&err](const QString& file) {
    write_line(err, "railmate: " + kept_obfuscated_text(file.toStdString()) + " Use --no-save-password to keep none.");
  });
}

}  // namespace railmate
