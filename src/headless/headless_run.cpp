#include "headless_run.h"

#include "headless_front_end.h"
#include "terminal.h"

#include "log_printer.h"
#include "stop_triggers.h"

#include "core/settings_store.h"
#include "automation/hangup.h"
#include "automation/play_state.h"
#include "engine/engine.h"
#include "engine/game_session_start.h"
#include "session/game_client.h"
#include "login/login_flow.h"
#include "login/saved_passwords.h"
#include "login/start_notices.h"

#include <QCoreApplication>

#include <ostream>

namespace railmate {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitLoginFailed = 3;
constexpr int kExitGameDataMissing = 1;

// Fills the password box: the given password, else the saved one, else one typed at the
// terminal. False when there is none.
bool fill_password(LoginFlow& flow, const HeadlessEnvironment& environment, const SavedPasswords& passwords,
                   Terminal& terminal) {
  if (environment.password && !environment.password->empty()) {
    flow.password_box = *environment.password;
    return true;
  }
  if (!passwords.load(flow.account).empty()) {
    flow.password_box = LoginFlow::kSavedPasswordPlaceholder;
    return true;
  }
  if (!terminal.interactive()) return false;
  const std::optional<std::string> typed = terminal.read_line("QQ password for " + flow.account + ": ", false);
  if (!typed || typed->empty()) return false;
  flow.password_box = *typed;
  return true;
}

void choose_site(LoginFlow& flow, SiteChoice site) {
  flow.set_site_alumni(site != SiteChoice::Qzone);
  flow.set_site_qzone(site != SiteChoice::Alumni);
}

// Said when the account check gave neither a code nor a picture: nothing answered.
void tell_login_server_unreachable(const AppConfig& config, std::ostream& err) {
  err << "The QQ login server could not be reached: " << config.qq_login;
  if (config.qq_captcha != config.qq_login) err << " (or its picture-code server " << config.qq_captcha << ")";
  err << ". No login was tried." << std::endl;
}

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

// Presses the login button until the login is decided; picture codes are asked in between.
// Returns the exit code when the run cannot go on.
std::optional<int> log_in(Engine& engine, HeadlessFrontEnd& front_end, std::ostream& err) {
  LoginFlow& flow = engine.login_flow();
  LoginFlow::Outcome outcome = flow.press_login();
  while (outcome == LoginFlow::Outcome::NeedCode) {
    if (engine.stop().requested()) return front_end.exit_code();
    if (flow.picture().empty()) {
      tell_login_server_unreachable(engine.config(), err);
      return kExitLoginFailed;
    }
    const std::optional<std::string> code = front_end.ask_picture_code(flow.picture());
    if (!code || code->empty()) return kExitLoginFailed;
    flow.code_box = *code;
    outcome = flow.press_login();
  }
  if (engine.stop().requested()) return front_end.exit_code();
  switch (outcome) {
    case LoginFlow::Outcome::LoggedIn: return std::nullopt;
    case LoginFlow::Outcome::ProgramEnded: return front_end.exit_code();
    case LoginFlow::Outcome::Incomplete: return kExitUsage;
    default: return kExitLoginFailed;
  }
}

// The exit code once the play has ended. After a stop (a rule, --duration, a signal) it is the
// front-end's: 0 unless a rule ended the program.
int play_exit_code(SessionStart start, const HeadlessFrontEnd& front_end) {
  return start == SessionStart::PlayerDataMissing ? kExitGameDataMissing : front_end.exit_code();
}

// The hang-up plays on the clock's timers until the stop: --duration, a signal or a rule.
void play_until_stopped(Clock& clock) {
  constexpr int64_t kWaitUs = 60'000'000;
  while (clock.wait_us(kWaitUs) == WaitResult::Done) {}
}

// What the run did, on one line.
void tell_summary(Engine& engine, int64_t started_ms, std::ostream& err) {
  const PlayState& state = engine.play_state();
  err << "railmate: ran " << hms_text((engine.clock().now_ms() - started_ms) / 1000) << ", "
      << engine.game().session().sent_count << " trains dispatched, EXP +" << state.exp_total()
      << ", coins +" << state.coins_total() << std::endl;
}

}  // namespace

int run_headless(const HeadlessOptions& options, const HeadlessEnvironment& environment, Terminal& terminal,
                 std::ostream& out, std::ostream& err) {
  HeadlessFrontEnd front_end(terminal, err, environment.picture_dir);
  Engine engine(resolve_settings_path(options.config_file, environment.executable_dir), front_end, ClockKind::System,
                {}, options.save_password ? PasswordSaving::Keep : PasswordSaving::Never);
  // Going on with defaults would lose the user's settings at the first save, or hide them.
  const SettingsLoadOutcome& settings_file = engine.store().load_outcome();
  if (!settings_file.text(engine.store().path()).empty()) {
    err << "railmate: " << settings_file.text(engine.store().path()) << std::endl;
    return kExitUsage;
  }
  const int64_t started_ms = engine.clock().now_ms();
  print_log_lines(engine.log(), out);
  tell_storage_problems(engine, err);
  const StopTriggers stop_triggers(engine.clock(), engine.stop(), options.duration_seconds);

  if (!hosts_check(engine.front_end(), environment.hosts_file)) return front_end.exit_code();
  VersionCheck version_check(engine.config().maker_version, [&err](const VersionNotice& notice) {
    if (notice.update_available) err << notice.notice << std::endl;
  });

  LoginFlow& flow = engine.login_flow();
  flow.account = options.qq;
  flow.route_management = options.route_management;
  choose_site(flow, options.site);
  if (!fill_password(flow, environment, engine.passwords(), terminal)) {
    err << "No password for QQ " << options.qq
        << ": set RAILMATE_PASSWORD, log in once to save it, or run on a terminal to type it." << std::endl;
    return kExitUsage;
  }
  if (const std::optional<int> failed = log_in(engine, front_end, err)) return *failed;
  version_check.abandon();  // a slow version page never delays the session

  engine.set_unattended(true);
  engine.open_account(*flow.logged_in());
  const SessionStart start = start_game_session(engine, SessionStartKind::Full);
  if (start == SessionStart::Ready) play_until_stopped(engine.clock());
  engine.close_play();
  QCoreApplication::processEvents();  // lines logged from workers at the very end
  tell_summary(engine, started_ms, err);
  return play_exit_code(start, front_end);
}

}  // namespace railmate
