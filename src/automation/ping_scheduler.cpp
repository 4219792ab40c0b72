#include "ping_scheduler.h"

#include <QObject>
#include <QString>

#include "core/activity_log.h"
#include "core/app_config.h"
#include "core/text.h"
#include "dispatch_cycle.h"
#include "game/player_data_loader.h"
#include "hms_text.h"
#include "play_events.h"
#include "play_state.h"
#include "session/game_client.h"

namespace railmate {

namespace {

constexpr int64_t kTickMs = 1000;
constexpr int64_t kKeepAliveEvery = 600;
constexpr int64_t kRouteCheckEvery = 180;
constexpr int64_t kCollectionsEvery = 1800;
constexpr int64_t kSecondsPerMinute = 60;
// The program ends itself by a rule when the maker's browser boxes are gone.
constexpr int kEndedByRule = 4;

bool round_due(int64_t running_time, int64_t every) { return running_time != 0 && running_time % every == 0; }

}  // namespace

PingScheduler::PingScheduler(PlayWorld world, HangupHost& host, DispatchCycle& cycle)
    : world_(world), host_(host), cycle_(cycle), timer_(world.game.clock().create_timer([this] { ping_tick(); })) {
  // Player data that stays unreadable leaves the session playing on what it had; a later tick
  // tries the start again, and a start that got through ends the tries.
  subscriptions_[0] = QObject::connect(&world_.events, &PlayEvents::attention_needed, &world_.events,
                                       [this](const AttentionNeeded& attention) { on_attention(attention); });
  subscriptions_[1] =
      QObject::connect(&world_.events, &PlayEvents::session_started, &world_.events, [this] { start_retry_at_.reset(); });
}

PingScheduler::~PingScheduler() {
  for (const QMetaObject::Connection& subscription : subscriptions_) QObject::disconnect(subscription);
}

int64_t PingScheduler::server_now() const { return unix_now(world_.game.clock()) + world_.player.clock_offset; }

bool PingScheduler::ping_running() const { return timer_->active(); }

void PingScheduler::start_ping() { timer_->start(kTickMs); }

void PingScheduler::stop_ping() { timer_->stop(); }

void PingScheduler::reset_site_switch_countdown() { site_switch_countdown_ = site_switch_countdown(host_.settings()); }

void PingScheduler::mark_forced_refresh() { last_forced_refresh_ = unix_now(world_.game.clock()); }

void PingScheduler::on_attention(const AttentionNeeded& attention) {
  if (attention.kind != Attention::PlayerDataUnreadable) return;
  start_retry_at_ = unix_now(world_.game.clock()) + kStartRetryEvery;
}

void PingScheduler::ping_tick() {
  const int64_t now = server_now();
  if (run_start_time_ == 0) run_start_time_ = now;
  Clock& clock = world_.game.clock();
  PlayState& state = world_.state;
  state.set_status(PlayState::kClockPart, QString::fromStdString(clock_text(clock, now, world_.player.clock_offset)));
  const int64_t running_time = now - run_start_time_;
  state.set_status(PlayState::kRunTimePart, QString::fromStdString(hms_text(running_time)));

  // A doubled tick, or a clock offset renewed one second back, must not run a round again.
  if (running_time > last_ping_round_) {
    last_ping_round_ = running_time;
    if (round_due(running_time, kKeepAliveEvery)) {
      keep_alive();
      if (!host_.browser_boxes_alive()) {
        host_.end_program(kEndedByRule);
        return;
      }
    }
    if (round_due(running_time, kRouteCheckEvery)) host_.check_route_requests();
    if (round_due(running_time, kCollectionsEvery)) host_.refresh_collections();
  }
  // On the program's clock: a player-data load renews the clock offset, and so the running time.
  if (start_retry_at_ && unix_now(clock) >= *start_retry_at_) {
    // Cleared first: the ticks inside the start's waits must not start it again.
    start_retry_at_.reset();
    host_.start_game_session(SessionStartKind::Partial);
    return;
  }

  const Settings settings = host_.settings();
  if (settings.alternate_sites) {
    if (site_switch_countdown_ <= 0) {
      switch_site();
    } else {
      --site_switch_countdown_;
    }
  }

  // Minutes below 1 switch the forced refresh off: a negative Time4 would otherwise run the
  // route check on every tick.
  const int32_t minutes = forced_refresh_minutes(settings);
  if (minutes > 0 && (unix_now(clock) - last_forced_refresh_) / kSecondsPerMinute >= minutes) {
    mark_forced_refresh();
    pump_delay(clock, 0);
    host_.check_route_requests();
  }
}

void PingScheduler::keep_alive() {
  GameClient& game = world_.game;
  const PlayerData& data = world_.player.data;
  GameRequest request = my_data_list_request();
  request.transport = GameTransport::Bytes;
  request.body = [tok = data.tok, las = data.las, lts = data.sync](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .string("tok", tok)
        .number("las", las)
        .string("openkey", s.openkey)
        .string("fbname", "")
        .number("lts", lts)
        .string("openid", s.openid);
  };
  game.reply_ok(utf8_to_local(game.post_once(request)));
}

void PingScheduler::switch_site() {
  stop_ping();
  // toggle_hangup always leaves a running hang-up stopped, so nothing is left to wait for.
  if (world_.state.hangup_running()) cycle_.toggle_hangup();
  GameClient& game = world_.game;
  game.log().log_line("正在切换模式...");
  Session& session = game.session();
  const AppConfig& config = game.config();
  session.game_base_url = session.game_base_url == config.game_qzone ? config.game_alumni : config.game_qzone;
  reset_site_switch_countdown();
  host_.start_game_session(SessionStartKind::Full);
  game.log().log_line("切换模式完毕!");
}

}  // namespace railmate
