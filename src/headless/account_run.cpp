/*
 * Takes one account through a headless run: find a password, press login until it is decided, open
 * and start the session, and add up what was played. log_in_and_start() does not bind the session
 * itself; the session_opened handler does, for the first session and for one that replaces it
 * after a restart. A session's counts are added either when it ends for a restart or in close(),
 * so tell_summary() belongs after close().
 */
#include "account_run.h"

#include "headless_run.h"
#include "log_printer.h"
#include "terminal.h"

#include "automation/hms_text.h"
#include "automation/mid_autumn/mid_autumn.h"
#include "automation/route_management/route_management.h"
#include "automation/play_state.h"
#include "engine/account_login.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "login/login_flow.h"
#include "login/saved_passwords.h"
#include "session/game_client.h"

#include <QTimer>

#include <ostream>

namespace railmate {
namespace {

// The account's own password, else the run's, else the saved one, else one typed at the
// terminal. False when there is none.
bool fill_password(LoginFlow& flow, const HeadlessEnvironment& environment, const SavedPasswords& passwords,
                   Terminal& terminal) {
  // An entry with an empty text counts as none and falls through to the next source.
  const auto own = environment.account_passwords.find(flow.account);
  if (own != environment.account_passwords.end() && !own->second.empty()) {
    flow.password_box = own->second;
    return true;
  }
  if (environment.password && !environment.password->empty()) {
    flow.password_box = *environment.password;
    return true;
  }
  if (!passwords.load(flow.account).empty()) {
    // The box gets a placeholder, not the password; the saved text is loaded here only to learn
    // whether there is one.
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
  // Each flag is cleared only by the choice of the other site: Qzone gives alumni off and qzone
  // on, Alumni the reverse, and Both leaves the two on.
  flow.set_site_alumni(site != SiteChoice::Qzone);
  flow.set_site_qzone(site != SiteChoice::Alumni);
}

// Said when the account check gave neither a code nor a picture: nothing answered.
void tell_login_server_unreachable(const AppConfig& config, std::ostream& err) {
  err << "The QQ login server could not be reached: " << config.qq_login;
  if (config.qq_captcha != config.qq_login) err << " (or its picture-code server " << config.qq_captcha << ")";
  err << ". No login was tried." << std::endl;
}

// Presses the login button until the login is decided; picture codes are asked in between.
// Returns the exit code when the account cannot go on.
std::optional<int> log_in(Engine& engine, AccountLogin& login, FrontEnd& front_end, std::ostream& err) {
  LoginFlow& flow = login.flow();
  LoginFlow::Outcome outcome = flow.press_login();
  while (outcome == LoginFlow::Outcome::NeedCode) {
    // Checked before asking, so that a run already told to stop does not wait for someone to type
    // a code.
    if (engine.stop().requested()) return engine.exit_code();
    if (flow.picture().empty()) {
      tell_login_server_unreachable(engine.config(), err);
      return kExitLoginFailed;
    }
    const std::optional<std::string> code = front_end.ask_picture_code(flow.picture());
    if (!code || code->empty()) return kExitLoginFailed;
    flow.code_box = *code;
    outcome = flow.press_login();
  }
  // A stop outranks the outcome: even after LoggedIn the engine's code is returned, and the caller
  // then opens no session.
  if (engine.stop().requested()) return engine.exit_code();
  switch (outcome) {
    case LoginFlow::Outcome::LoggedIn: return std::nullopt;
    case LoginFlow::Outcome::ProgramEnded: return login.exit_code();
    case LoginFlow::Outcome::Incomplete: return kExitUsage;
    default: return kExitLoginFailed;
  }
}

// What the command line asks for once the session plays: the route clean-up, then the
// mid-autumn scan and mixing. Each ends early when the session's stop comes.
void run_once(AccountSession& session, const HeadlessOptions& options) {
  // The session may be destroyed while the route clean-up runs. This pointer then turns null, so
  // it has to be tested before the reference is used again, here and between the scan and the
  // mixing.
  const QPointer<AccountSession> alive(&session);
  if (options.leave_routes) {
    RouteManagement& routes = session.route_management();
    routes.fill_deletable_routes();
    routes.rules() = *options.leave_routes;
    routes.delete_by_rules_clicked();
  }
  if (!options.mid_autumn || !alive || session.stop().requested()) return;
  session.mid_autumn().scan_friends_for_mooncakes();
  if (alive && !session.stop().requested()) session.mid_autumn().mix_mooncakes();
}

}  // namespace

AccountRun::AccountRun(Engine& engine, std::string qq, std::string prefix, std::ostream& out, std::ostream& err,
                       QObject* parent)
    : QObject(parent), engine_(engine), qq_(std::move(qq)), prefix_(std::move(prefix)), out_(out), err_(err) {
  // The session of the login, and the one created anew after a restart, which plays on by itself.
  connect(&engine_, &Engine::session_opened, this, [this](AccountSession* session) {
    // The engine signals for the sessions of every account, and each run picks out its own by
    // number.
    if (session->qq() != qq_) return;
    // Read before bind() overwrites session_: a session still held here means the new one succeeds
    // it. The first session is started by log_in_and_start() instead.
    const bool restarted = session_ != nullptr;
    bind(session);
    // The zero timer defers the start until control is back in the event loop; with the session as
    // context, the call is dropped if the session is destroyed first.
    if (restarted) QTimer::singleShot(0, session, [session] { session->start(); });
  });
  connect(&engine_, &Engine::session_restarting, this, [this](AccountSession* session, qint64 pause_us) {
    if (session->qq() != qq_) return;
    err_ << prefix_ << "railmate: the game server keeps refusing; the session starts again in " << pause_us / 1'000'000
         << " s" << std::endl;
  });
}

// A returned code means that no session was opened. Missing player data also gives nullopt and
// shows only in exit_code(), so the caller does not take it for a failed login.
std::optional<int> AccountRun::log_in_and_start(const HeadlessOptions& options,
                                                const HeadlessEnvironment& environment, FrontEnd& front_end,
                                                Terminal& terminal) {
  const std::unique_ptr<AccountLogin> login = engine_.begin_login();
  LoginFlow& flow = login->flow();
  // Set before fill_password(), which looks the password up by flow.account.
  flow.account = qq_;
  flow.route_management = options.route_management;
  choose_site(flow, options.site);
  if (!fill_password(flow, environment, engine_.passwords(), terminal)) {
    err_ << "No password for QQ " << qq_ << ": set RAILMATE_PASSWORD_" << qq_
         << " or RAILMATE_PASSWORD, log in once to save it, or run on a terminal to type it." << std::endl;
    return exit_code_ = kExitUsage;
  }
  if (const std::optional<int> failed = log_in(engine_, *login, front_end, err_)) return exit_code_ = *failed;

  AccountSession& session = engine_.open_session(*login);  // bound as it opens
  switch (session.start()) {
    case SessionStart::PlayerDataMissing:
      // Recorded before close(): the ended handler keeps the larger code, so closing cannot lower
      // it.
      exit_code_ = kExitGameDataMissing;
      close();
      break;
    case SessionStart::Ready:
      // From the event loop, so the other accounts start meanwhile.
      QTimer::singleShot(0, &session, [&session, options] { run_once(session, options); });
      break;
    case SessionStart::Stopped: break;
  }
  return std::nullopt;
}

void AccountRun::bind(AccountSession* session) {
  session_ = session;
  print_log_lines(session->log(), out_, prefix_);
  connect(session, &AccountSession::ended, this, [this, session](SessionEndReason reason, int exit_code) {
    // The highest code of all the account's sessions wins: a 2 followed by a 0 stays 2.
    exit_code_ = std::max(exit_code_, exit_code);
    // The successor will take over session_, so close() could no longer reach these counts; they
    // are added now.
    if (reason == SessionEndReason::Restarting) add_totals(*session);
  });
}

void AccountRun::add_totals(AccountSession& session) {
  const PlayState& state = session.play_state();
  totals_.dispatched += session.game().session().sent_count;
  totals_.exp += state.exp_total();
  totals_.coins += state.coins_total();
}

void AccountRun::close() {
  // Makes a second call, or one after the session was destroyed, do nothing.
  if (!session_) return;
  AccountSession& session = *session_;
  // Cleared first, so a nested close() during the steps below finds no session and cannot count it
  // twice.
  session_ = nullptr;
  session.close_play();
  // A restarting session was already counted by the ended handler. The counts are read before the
  // engine closes the session, as the reference is not to be relied on afterwards.
  if (session.end_reason() != SessionEndReason::Restarting) add_totals(session);
  engine_.close_session(session, SessionEndReason::Closed);
}

void AccountRun::tell_summary(int64_t ran_ms) const {
  // Whole seconds only: 59,999 ms is told as 59 s.
  err_ << prefix_ << "railmate: ran " << hms_text(ran_ms / 1000) << ", " << totals_.dispatched
       << " trains dispatched, EXP +" << totals_.exp << ", coins +" << totals_.coins;
  const int restarts = engine_.restarts(qq_);
  if (restarts > 0) err_ << ", " << restarts << (restarts == 1 ? " restart" : " restarts");
  err_ << std::endl;
}

}  // namespace railmate
