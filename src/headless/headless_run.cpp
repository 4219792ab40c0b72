#include "headless_run.h"

#include "account_play.h"
#include "account_threads.h"
#include "headless_front_end.h"
#include "line_stream.h"
#include "stop_triggers.h"
#include "terminal.h"

#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "login/saved_passwords.h"
#include "login/start_notices.h"

#include <ostream>

namespace railmate {
namespace {

// Failed saves of the settings file are said on stderr, once per cause, whole lines from any
// thread; the run goes on with the values in memory.
void tell_save_failures(Engine& engine, std::ostream& err) {
  QObject::connect(
      &engine.settings(), &SettingsFacade::save_failed, &engine.settings(),
      [&err](const SaveFailure& failure) { write_line(err, "railmate: " + failure.text()); },
      Qt::DirectConnection);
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
  HeadlessPlay play{.options = options, .environment = environment, .terminal = terminal,
                    .started_ms = engine.clock().now_ms()};
  tell_save_failures(engine, err);
  tell_kept_obfuscated(engine.passwords(), err);
  const StopTriggers stop_triggers(engine.clock(), engine.stop(), options.duration_seconds);

  if (!hosts_check(engine.front_end(), environment.hosts_file)) return engine.exit_code();
  VersionCheck version_check(engine.config().maker_version, [&err](const VersionNotice& notice) {
    if (notice.update_available) write_line(err, notice.notice);
  });
  if (options.accounts.empty()) {
    err << "railmate: no QQ account to play" << std::endl;
    return kExitUsage;
  }
  if (options.accounts.size() > 1) return play_on_threads(engine, play, out, err);
  play.after_login = [&version_check] { version_check.abandon(); };  // a slow version page never delays a session
  return play_account(engine, front_end, options.accounts.front(), {}, play, out, err);
}

}  // namespace railmate
