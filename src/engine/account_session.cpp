#include "account_session.h"

#include "account_connection.h"
#include "engine.h"
#include "player_refresh.h"
#include "session_hangup_host.h"
#include "session_start.h"

#include "automation/activity_log_writer.h"
#include "automation/daily_reward.h"
#include "automation/hangup.h"
#include "automation/mid_autumn/mid_autumn.h"
#include "automation/route_management/route_management.h"
#include "core/activity_log.h"
#include "core/clock.h"
#include "core/settings_facade.h"
#include "game/friends_loader.h"
#include "game/house_priority.h"
#include "net/http_client.h"
#include "session/game_client.h"

namespace railmate {

// The parts keep working on fields of this object, so they must not outlive it.
// route_management_on_ starts from the saved setting but is a field of its own: route management
// and the table contexts are given this field, not settings_.route_management.
AccountSession::AccountSession(Engine& engine, const LoggedInAccount& account,
                               std::unique_ptr<AccountConnection> connection, QObject* parent)
    : QObject(parent),
      engine_(engine),
      account_(account),
      connection_(std::move(connection)),
      front_end_(engine.front_end(),
                 [this](int exit_code) { end(SessionEndReason::EndedByRule, exit_code); }),
      log_(std::make_unique<ActivityLog>(connection_->clock())),
      game_(std::make_unique<GameClient>(connection_->clock(), connection_->http(), *log_, engine.config())),
      settings_(engine.settings().account(account.qq)),
      route_management_on_(settings_.route_management),
      daily_reward_(std::make_unique<DailyReward>(*game_, player_.data, definitions_, play_state_,
                                                          reward_page_, events_)),
      hangup_host_(std::make_unique<SessionHangupHost>(*this)),
      hangup_(std::make_unique<Hangup>(PlayWorld{.game = *game_,
                                                 .player = player_,
                                                 .definitions = definitions_,
                                                 .trains = trains_,
                                                 .houses = houses_,
                                                 .tables = tables_,
                                                 .collections = collections_,
                                                 .state = play_state_,
                                                 .summary = summary_,
                                                 .events = events_},
                                       *hangup_host_)),
      route_management_(std::make_unique<RouteManagement>(RouteManagement::Parts{
          .game = *game_,
          .player = player_,
          .trains = trains_,
          .routes = tables_.routes,
          .checklist = friends_.checklist,
          .front_end = front_end_,
          .route_management_on = route_management_on_,
          .reload_routes =
              [this] {
                // Built at each call rather than once, so a reload works with the settings and
                // names of that moment.
                TablesContext context = tables_context();
                railmate::reload_routes(context, tables_, false);
              }})),
      mid_autumn_(std::make_unique<MidAutumn>(*game_, player_, friends_.friends, definitions_.mixture_defs)) {
  Session& session = game_->session();
  session.qq = account.qq;
  session.g_tk = account.g_tk;
  session.game_base_url = account.game_base_url;
  write_activity_log(events_, *log_);
}

AccountSession::~AccountSession() {
  // Nothing of this account may wait on, or fire into, what goes away below.
  connection_->stop().request();
  // The parts go in the reverse of the order they were made in; hangup_ in particular refers to
  // *hangup_host_ and has to go before it.
  mid_autumn_.reset();
  route_management_.reset();
  hangup_.reset();
  hangup_host_.reset();
  daily_reward_.reset();
}

Clock& AccountSession::clock() { return connection_->clock(); }
StopSource& AccountSession::stop() { return connection_->stop(); }
HttpClient& AccountSession::http() { return connection_->http(); }

bool AccountSession::save_settings() {
  // The keys the page does not show (安全模式, 首次, …) have writers of their own.
  const bool saved = engine_.settings().save_page(qq(), settings_);
  // Done whether or not the save succeeded; the result tells only about the save.
  hangup_->ping().reset_site_switch_countdown();
  return saved;
}

// Changes the session's own copy as well as the engine's settings, because save_settings() does
// not cover this key.
void AccountSession::set_safe_mode(bool on) {
  settings_.safe_mode = on;
  engine_.settings().set_safe_mode(qq(), on);
}

// The player's name is converted at the call, so a result that is kept would not follow a later
// change of name.
RouteNames AccountSession::route_names() const {
  return RouteNames{friends_.friends, game_->session().fbuid, summary_.name().toStdString()};
}

// Gathers references and current settings for one table operation. Make a new one for each
// operation, since the names in it are those of the moment it was built.
TablesContext AccountSession::tables_context() {
  return TablesContext{
      .game = *game_,
      .player = player_,
      .definitions = definitions_,
      .houses = houses_,
      .train_list = trains_,
      .names = route_names(),
      .route_management_on = route_management_on_,
      .upgrades = {.auto_upgrade = settings_.auto_upgrade_trains,
                   .skip_new_kinds = settings_.skip_upgrade_of_new_trains,
                   .include_friends = settings_.upgrade_friends_trains},
      .upgrade_kind = settings_.upgrade_train_kind,
      .house_priority = settings_.house_priority,
      .events = events_,
  };
}

RouteRequestContext AccountSession::route_request_context() {
  return RouteRequestContext{
      .game = *game_,
      .player = player_.data,
      .names = route_names(),
      .auto_accept = settings_.auto_accept_routes,
      .events = events_,
  };
}

void AccountSession::refresh_tables() {
  TablesContext context = tables_context();
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // arguments, and hides the free function. The same holds for the other qualified calls below.
  railmate::refresh_tables(context, tables_);
}

SessionStart AccountSession::start() { return start(SessionStartKind::Full); }

SessionStart AccountSession::start(SessionStartKind kind) { return start_game_session(*this, kind); }

// Winds play down and returns once it is idle, or earlier when the account's stop is requested.
// The ping is stopped first, then the hang-up is switched off, then the wait begins.
void AccountSession::close_play() {
  constexpr int32_t kStoppedWaitUs = 2'000'000;
  DispatchCycle& cycle = hangup_->cycle();
  hangup_->ping().stop_ping();
  // The call is a toggle, so it is made only while the cycle or the play state reports running.
  if (cycle.running() || play_state_.hangup_running()) cycle.toggle_hangup();
  // Both conditions must clear: the hang-up has ended and the toggle itself is idle. They are
  // checked again after each wait of 2,000,000 µs, that is 2 seconds, and there is no limit on the
  // number of rounds. Without the break, a requested stop would not end the loop.
  while (play_state_.hangup_running() || !cycle.toggle_idle()) {
    if (pump_delay(clock(), kStoppedWaitUs) == WaitResult::Stopped) break;
  }
}

void AccountSession::end(SessionEndReason reason, int exit_code) {
  // The first end wins. After a rule ended the session with code 3, a later call with another
  // reason changes nothing and emits nothing. Since the reason is set before the signals go out, a
  // listener that calls end() again returns here too.
  if (end_reason_) return;
  end_reason_ = reason;
  exit_code_ = exit_code;
  // Requested before the signals, so listeners already find the account's stop set.
  connection_->stop().request();
  emit events_.session_ended(reason);
  emit ended(reason, exit_code);
  // Only an end by rule is reported to the engine directly, and last; other reasons go out through
  // the two signals alone.
  if (reason == SessionEndReason::EndedByRule) engine_.account_ended(exit_code);
}

void AccountSession::toggle_hangup() { hangup_->cycle().toggle_hangup(); }

bool AccountSession::safe_mode_clicked(bool checked) { return hangup_->safe_mode_clicked(checked); }

bool AccountSession::refresh_info() { return hangup_->refresh_info_clicked(); }

void AccountSession::confirm_routes() {
  // A named local because the context is passed on as an lvalue; it lives only for this call.
  RouteRequestContext context = route_request_context();
  confirm_routes_clicked(context, play_state_);
}

void AccountSession::reload_routes() {
  TablesContext context = tables_context();
  railmate::reload_routes(context, tables_);
}

// Every outcome except Stopped refills the check list; after a stop the list stays as it was.
void AccountSession::refresh_friends() {
  // The check list is filled again too: the route features take their friends from it.
  if (load_friends(*game_, friends_) != LoadOutcome::Stopped) fill_friend_checklist(friends_);
}

void AccountSession::refresh_collections() { railmate::refresh_collections(*this); }

void AccountSession::load_cargo_catalogue() { railmate::load_cargo_catalogue(*game_, cargo_catalogue_); }

// Works on the catalogue that load_cargo_catalogue() fills, so that call has to come first.
void AccountSession::show_cargo_buildings(int row) {
  railmate::show_cargo_buildings(stop(), cargo_catalogue_, definitions_.industry_node_defs, row);
}

void AccountSession::set_optimise_passengers(bool on) { hangup_->cycle().set_optimise_passengers(on); }

// Takes the chosen ids into settings_, where the next tables_context() finds them, and rebuilds
// the house order at once from the houses already loaded. Nothing is stored here; save_settings()
// hands settings_ to the engine.
void AccountSession::house_priority_changed() {
  settings_.house_priority = tables_.priority.chosen_ids();
  tables_.house_order = rebuild_house_order(tables_.priority, houses_);
}

}  // namespace railmate
