#include "session_start.h"

#include "engine.h"
#include "exit_codes.h"

#include "automation/daily_reward.h"
#include "automation/play_events.h"
#include "automation/vip_gift.h"
#include "core/activity_log.h"
#include "core/text.h"
#include "core/unicode_escapes.h"
#include "game/definitions_loader.h"
#include "game/friends_loader.h"
#include "player_refresh.h"
#include "session/game_client.h"
#include "session/game_site.h"
#include "session/request_body.h"
#include "session/retry_pause.h"

namespace railmate {
namespace {

constexpr int32_t kRewardPageWaitUs = 2'000'000;

// How one pass of the sequence ended.
enum class Pass { Done, Restart, PlayerDataMissing, Stopped };

GameRequest products_list_request() {
  GameRequest request;
  request.name = "ProductsList";
  request.method = GameMethod::Get;
  return request;
}

// Blocked counts as a stop; only Failed leads to the ending without player data.
Pass pass_of(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::Loaded: return Pass::Done;
    case LoadOutcome::Failed: return Pass::PlayerDataMissing;
    case LoadOutcome::Blocked:
    case LoadOutcome::Stopped: break;
  }
  return Pass::Stopped;
}

// The player's name; Restart when the reply says the start must be repeated.
Pass read_player_name(AccountSession& session) {
  GameClient& game = session.game();
  session.log().log_line("读取用户名称...");
  game.post_once(products_list_request());  // the game client asks for it; its reply is not used
  const std::string reply = decode_unicode_escapes(game.post_once(profiles_list_request(game.session().fbuid)));
  session.summary().set_name(QString::fromStdString(text_between(reply, "\"name\":\"", "\"")));
  const bool maintenance = reply.find(kMaintenanceMarker) != std::string::npos;
  if (maintenance) emit session.events().attention_needed({.kind = Attention::Maintenance, .message = {}});
  if (maintenance && !session.engine().maintenance_accepted()) {
    if (!session.front_end().ask_yes_no(kMaintenanceQuestion, true)) {
      session.front_end().end_program(kExitEndedByRule);
      return Pass::Stopped;
    }
    session.engine().accept_maintenance();
  }
  if (game.stopped()) return Pass::Stopped;
  return reply.find("{\"res\":0,") == std::string::npos ? Pass::Restart : Pass::Done;
}

// Nobody leaves the reward page of an unattended run: once the automatic claim is over (or
// when it is off), the run leaves it itself.
WaitResult wait_while_reward_page_shown(AccountSession& session) {
  PlayState& state = session.play_state();
  while (state.current_page() == PlayState::kRewardPage) {
    if (session.engine().unattended()) {
      state.set_current_page(PlayState::kFirstPage);
      break;
    }
    if (pump_delay(session.clock(), kRewardPageWaitUs) == WaitResult::Stopped) return WaitResult::Stopped;
  }
  // Reports a stop even when the loop never waited, as when the page was not shown or an
  // unattended run left it at once.
  return session.clock().wait_us(0);
}

void check_route_requests_at_start(AccountSession& session, const Settings& settings) {
  ActivityLog& log = session.log();
  if (settings.auto_accept_routes) {
    log.log_line("检查路线...");
    RouteRequestContext context = session.route_request_context();
    accept_route_requests(context);
  } else if (!session.player().data.route_requests.empty()) {
    // Nothing is sent for the waiting requests here; they only get this log line.
    log.log_line("你没有开启自动确认线路，自动取消确认。");
  }
  log.log_line("检查路线完毕!");
}

void enable_buttons(AccountSession& session) {
  PlayState& state = session.play_state();
  state.set_refresh_enabled(true);
  state.set_confirm_routes_enabled(true);
  state.set_route_management_enabled(session.route_management_on());
}

// Player data that stays unreadable still ends with the buttons and Ping running: the play goes
// on with what it had, and Ping tries the start again later.
Pass play_without_player_data(AccountSession& session) {
  // Announced first, so the front-end hears of the problem before the buttons come alive.
  emit session.events().attention_needed({.kind = Attention::PlayerDataUnreadable, .message = {}});
  PingScheduler& ping = session.hangup().ping();
  ping.reset_site_switch_countdown();
  session.play_state().set_hangup_enabled(true);
  ping.start_ping();
  enable_buttons(session);
  return Pass::PlayerDataMissing;
}

Pass run_pass(AccountSession& session, SessionStartKind kind) {
  GameClient& game = session.game();
  ActivityLog& log = session.log();
  if (kind == SessionStartKind::Full) {
    session.play_state().set_game_site(game_site_of(game.session().game_base_url, game.config()));
    if (!game.open_credentials()) return Pass::Stopped;
  }

  const Settings& settings = session.settings();
  if (load_definitions(game, settings.upgrade_train_kind, session.definitions(), session.train_kinds()) ==
      LoadOutcome::Stopped) {
    return Pass::Stopped;
  }
  session.hangup().ping().mark_forced_refresh();
  if (const Pass name = read_player_name(session); name != Pass::Done) return name;

  log.log_line("读取游戏信息...");
  if (const Pass read = pass_of(read_player_data(session)); read != Pass::Done) {
    return read == Pass::PlayerDataMissing ? play_without_player_data(session) : read;
  }

  log.log_line("读取好友信息...");
  if (load_friends(game, session.friends()) == LoadOutcome::Stopped) return Pass::Stopped;
  fill_friend_checklist(session.friends());

  log.log_line("刷新信息(显示)...");
  if (const Pass listed = pass_of(list_houses(session)); listed != Pass::Done) {
    return listed == Pass::PlayerDataMissing ? play_without_player_data(session) : listed;
  }
  if (rebuild_train_list(game, session.player(), session.definitions().car_defs, session.route_management_on(), true,
                         session.route_names(), session.trains()) == LoadOutcome::Stopped) {
    return Pass::Stopped;
  }
  session.refresh_tables();

  log.log_line("检查奖励...");
  session.daily_reward().fetch_daily_login_data({settings.auto_claim_login_reward, settings.login_reward_keyword});
  if (session.summary().vip()) claim_vip_gift(game, session.player().data, session.events());
  log.log_line("检查奖励完毕");
  if (wait_while_reward_page_shown(session) == WaitResult::Stopped) return Pass::Stopped;

  session.refresh_collections();
  Hangup& hangup = session.hangup();
  hangup.ping().reset_site_switch_countdown();
  session.play_state().set_hangup_enabled(true);
  check_route_requests_at_start(session, settings);
  hangup.ping().start_ping();
  if (!session.play_state().hangup_running()) hangup.cycle().toggle_hangup();
  enable_buttons(session);
  return game.stopped() ? Pass::Stopped : Pass::Done;
}

}  // namespace

SessionStart start_game_session(AccountSession& session, SessionStartKind kind) {
  // Lives outside the loop so that the failures add up over the passes and the pause can grow.
  RetryPause restart_pause(kRestartPauseUs);
  for (;;) {
    switch (run_pass(session, kind)) {
      case Pass::Done:
        // Tells the kind of the last pass: a partial start that had to be repeated is announced as
        // full.
        emit session.events().session_started(kind == SessionStartKind::Full ? StartKind::Full : StartKind::Partial);
        return SessionStart::Ready;
      case Pass::PlayerDataMissing: return SessionStart::PlayerDataMissing;
      case Pass::Stopped: return SessionStart::Stopped;
      case Pass::Restart: break;
    }
    if (restart_pause.after_failure(session.clock()) == WaitResult::Stopped) return SessionStart::Stopped;
    // Whatever kind was asked for, a repeat opens the credentials again.
    kind = SessionStartKind::Full;
  }
}

}  // namespace railmate
