#include "engine.h"

#include "automation/activity_log_writer.h"
#include "automation/daily_reward.h"
#include "automation/hangup.h"
#include "engine_hangup_host.h"
#include "player_refresh.h"
#include "program_restart.h"
#include "core/activity_log.h"
#include "core/clock.h"
#include "core/memory_release.h"
#include "game/definitions_loader.h"
#include "login/login_flow.h"
#include "login/saved_passwords.h"
#include "login/secret_keyring.h"
#include "net/http_client.h"
#include "session/game_client.h"

namespace railmate {

namespace {

std::unique_ptr<Clock> make_clock(ClockKind kind, const StopSource& stop) {
  if (kind == ClockKind::Manual) return std::make_unique<ManualClock>(stop);
  return std::make_unique<SystemClock>(stop);
}

}  // namespace

Engine::Engine(const std::filesystem::path& settings_file, FrontEnd& front_end, ClockKind clock,
               std::unique_ptr<SecretKeyring> keyring, PasswordSaving password_saving, QObject* parent)
    : QObject(parent),
      store_(settings_file),
      settings_(store_),
      config_(settings_.app_config()),
      clock_(make_clock(clock, stop_)),
      front_end_(front_end, stop_),
      log_(std::make_unique<ActivityLog>(*clock_)),
      http_(std::make_unique<HttpClient>(*clock_)),
      game_(std::make_unique<GameClient>(*clock_, *http_, *log_, config_)),
      keyring_(keyring ? std::move(keyring) : std::make_unique<SystemKeyring>(*clock_)),
      passwords_(std::make_unique<SavedPasswords>(settings_, *keyring_, config_.pass_key, password_saving)),
      login_flow_(std::make_unique<LoginFlow>(
          LoginServices{QqLoginContext{*http_, config_, front_end_}, settings_, *passwords_})),
      daily_reward_(std::make_unique<DailyReward>(*game_, player_.data, tables_, play_state_, reward_page_, events_)),
      program_restart_(std::make_unique<ProgramRestart>(*clock_)),
      hangup_host_(std::make_unique<EngineHangupHost>(*this)),
      hangup_(std::make_unique<Hangup>(PlayWorld{.game = *game_,
                                                 .player = player_,
                                                 .definitions = tables_,
                                                 .trains = trains_,
                                                 .houses = houses_,
                                                 .tables = game_tables_,
                                                 .collections = collections_,
                                                 .state = play_state_,
                                                 .summary = summary_,
                                                 .events = events_},
                                       *hangup_host_)) {
  write_activity_log(events_, *log_);
  keep_large_blocks_returnable();
}

Engine::~Engine() = default;

void Engine::open_account(const LoggedInAccount& account) {
  Session& session = game_->session();
  session.qq = account.qq;
  session.g_tk = account.g_tk;
  session.game_base_url = account.game_base_url;
  route_management_on_ = account_settings().route_management;
}

Settings Engine::account_settings() const { return settings_.account(game_->session().qq); }

RouteNames Engine::route_names() const {
  return RouteNames{friends_.friends, game_->session().fbuid, summary_.name().toStdString()};
}

TablesContext Engine::tables_context() {
  const Settings settings = account_settings();
  return TablesContext{
      .game = *game_,
      .player = player_,
      .definitions = tables_,
      .houses = houses_,
      .train_list = trains_,
      .names = route_names(),
      .route_management_on = route_management_on_,
      .upgrades = {.auto_upgrade = settings.auto_upgrade_trains,
                   .skip_new_kinds = settings.skip_upgrade_of_new_trains,
                   .include_friends = settings.upgrade_friends_trains},
      .upgrade_kind = settings.upgrade_train_kind,
      .house_priority = settings.house_priority,
      .events = events_,
  };
}

RouteRequestContext Engine::route_request_context() {
  return RouteRequestContext{
      .game = *game_,
      .player = player_.data,
      .names = route_names(),
      .auto_accept = account_settings().auto_accept_routes,
      .events = events_,
  };
}

void Engine::refresh_tables() {
  TablesContext context = tables_context();
  railmate::refresh_tables(context, game_tables_);
}

void Engine::close_play() {
  constexpr int32_t kStoppedWaitUs = 2'000'000;
  DispatchCycle& cycle = hangup_->cycle();
  hangup_->ping().stop_ping();
  if (cycle.running() || play_state_.hangup_running()) cycle.toggle_hangup();
  while (play_state_.hangup_running() || !cycle.toggle_idle()) {
    if (pump_delay(*clock_, kStoppedWaitUs) == WaitResult::Stopped) break;
  }
}

SessionStart Engine::start_session(const LoggedInAccount& account) {
  open_account(account);
  if (!game_->open_credentials()) return SessionStart::Stopped;

  const Settings settings = settings_.account(account.qq);
  if (load_definitions(*game_, settings.upgrade_train_kind, tables_, train_kinds_) == LoadOutcome::Stopped) {
    return SessionStart::Stopped;
  }
  switch (read_player_data(*this)) {
    case LoadOutcome::Loaded: return SessionStart::Ready;
    case LoadOutcome::Failed: return SessionStart::PlayerDataMissing;
    case LoadOutcome::Blocked:
    case LoadOutcome::Stopped: break;
  }
  return SessionStart::Stopped;
}

}  // namespace railmate
