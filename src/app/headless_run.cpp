/*
 * Runs one login and one game session without windows and turns the result into the process exit
 * code. run_headless builds the services, checks the hosts file, fills the login flow and lets
 * log_in press the button until the login is decided. The logged-in account then becomes the
 * Session that start_session uses to load the definitions and the player data. The front end can
 * end the run along the way, and its own exit code is then the one returned.
 */
#include "headless_run.h"

#include "headless_front_end.h"
#include "terminal.h"

#include "core/activity_log.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/settings_store.h"
#include "login/login_flow.h"
#include "login/saved_passwords.h"
#include "login/secret_keyring.h"
#include "login/start_notices.h"
#include "net/http_client.h"
#include "session/credentials.h"
#include "game/definitions_loader.h"
#include "session/game_services.h"
#include "game/player_data_loader.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QObject>

#include <ostream>

namespace railmate {
namespace {

// Covers a missing password as well as a login that the flow reports as Incomplete.
constexpr int kExitUsage = 2;
constexpr int kExitLoginFailed = 3;
constexpr int kExitGameDataMissing = 1;

// Fills the password box: the given password, else the saved one, else one typed at the
// terminal. False when there is none.
bool fill_password(LoginFlow& flow, const HeadlessEnvironment& environment, const SavedPasswords& passwords,
                   Terminal& terminal) {
  // An empty password counts as not given, so the saved one still gets its turn.
  if (environment.password && !environment.password->empty()) {
    flow.password_box = *environment.password;
    return true;
  }
  // Only the placeholder goes into the box, never the stored text; the flow is built with the same
  // SavedPasswords.
  if (!passwords.load(flow.account).empty()) {
    flow.password_box = LoginFlow::kSavedPasswordPlaceholder;
    return true;
  }
  // Without a terminal there is nobody to type, so the caller gets false and prints what to do
  // instead of waiting for input.
  if (!terminal.interactive()) return false;
  const std::optional<std::string> typed = terminal.read_line("QQ password for " + flow.account + ": ", false);
  if (!typed || typed->empty()) return false;
  flow.password_box = *typed;
  return true;
}

// Each site is switched off only by the choice of the other: Qzone gives alumni off and qzone on,
// and a choice that is neither of the two turns both on.
void choose_site(LoginFlow& flow, SiteChoice site) {
  flow.set_site_alumni(site != SiteChoice::Qzone);
  flow.set_site_qzone(site != SiteChoice::Alumni);
}

// Presses the login button until the login is decided; picture codes are asked in between.
// Returns the exit code when the run cannot go on.
std::optional<int> log_in(LoginFlow& flow, HeadlessFrontEnd& front_end) {
  LoginFlow::Outcome outcome = flow.press_login();
  while (outcome == LoginFlow::Outcome::NeedCode) {
    const std::optional<std::string> code = front_end.ask_picture_code(flow.picture());
    // No code or an empty one gives up the login with exit code 3 rather than asking again.
    if (!code || code->empty()) return kExitLoginFailed;
    flow.code_box = *code;
    // The result may be NeedCode again, for which the loop asks with the flow's current picture.
    outcome = flow.press_login();
  }
  switch (outcome) {
    case LoginFlow::Outcome::LoggedIn:
      // An empty result means logged in; run_headless relies on this when it reads the account.
      return std::nullopt;
    case LoginFlow::Outcome::ProgramEnded:
      return front_end.exit_code();
    case LoginFlow::Outcome::Incomplete:
      return kExitUsage;
    default:
      return kExitLoginFailed;
  }
}

// The game session up to the player data; the automatic play will follow here.
int start_session(GameServices& services, HeadlessFrontEnd& front_end, const Settings& settings) {
  // The steps build on each other: the player data needs the level table that load_definitions
  // fills. After each step an ended front end stops the run before the next one starts.
  open_credentials(services);
  if (front_end.ended()) return front_end.exit_code();
  DefinitionTables tables;
  TrainKindChoice train_kinds;
  load_definitions(services, settings.upgrade_train_kind, tables, train_kinds);
  if (front_end.ended()) return front_end.exit_code();
  PlayerState player;
  // Kept in a variable so that the front end is asked first: if it ended the run, its code wins
  // over exit code 1.
  const bool loaded = load_player_data(services, tables.levels, player);
  if (front_end.ended()) return front_end.exit_code();
  return loaded ? 0 : kExitGameDataMissing;
}

}  // namespace

int run_headless(const HeadlessOptions& options, const HeadlessEnvironment& environment, Terminal& terminal,
                 std::ostream& out, std::ostream& err) {
  SettingsStore store(resolve_settings_path(options.config_file, environment.executable_dir));
  const AppConfig config = AppConfig::load(store);
  SystemClock clock;
  ActivityLog log(clock);
  // The flush after each line lets a reader of a pipe or file see it at once. Version notices and
  // the password hint go to `err`, so they stay out of these lines.
  QObject::connect(&log, &ActivityLog::line_logged, [&out](const QString& line) { out << line.toStdString() << std::endl; });
  HeadlessFrontEnd front_end(terminal, err, environment.picture_dir);
  HttpClient http;

  if (!hosts_check(front_end, environment.hosts_file)) return front_end.exit_code();
  VersionCheck version_check(config.maker_version, [&err](const VersionNotice& notice) {
    if (notice.update_available) err << notice.notice << std::endl;
  });

  SystemKeyring keyring;
  SavedPasswords passwords(store, keyring, config.pass_key);
  // Declared after the objects handed to it, so it is destroyed before them.
  LoginFlow flow(LoginServices{QqLoginContext{http, config, front_end}, store, passwords});
  // Must be set before fill_password, which looks up the saved password and words the prompt by
  // this account.
  flow.account = options.qq;
  flow.route_management = options.route_management;
  choose_site(flow, options.site);
  if (!fill_password(flow, environment, passwords, terminal)) {
    err << "No password for QQ " << options.qq
        << ": set RAILMATE_PASSWORD, log in once to save it, or run on a terminal to type it." << std::endl;
    return kExitUsage;
  }
  if (const std::optional<int> failed = log_in(flow, front_end)) return *failed;
  version_check.abandon();  // a slow version page never delays the session

  // There is an account to read here because log_in returns no exit code only for LoggedIn.
  const LoggedInAccount& account = *flow.logged_in();
  Session session;
  session.qq = account.qq;
  session.g_tk = account.g_tk;
  session.game_base_url = account.game_base_url;
  GameServices services{clock, http, log, front_end, config, session};
  // The settings are loaded only now because they are looked up by the number of the account that
  // logged in.
  const int code = start_session(services, front_end, load_settings(store, account.qq));
  QCoreApplication::processEvents();  // lines logged from workers at the very end
  return code;
}

}  // namespace railmate
