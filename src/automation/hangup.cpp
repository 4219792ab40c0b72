#include "hangup.h"

#include <QString>

#include "core/activity_log.h"
#include "core/text.h"
#include "game/house_priority.h"
#include "game/houses.h"
#include "game/player_data_loader.h"
#include "game_tables.h"
#include "passenger_loading.h"
#include "play_state.h"
#include "session/game_client.h"

namespace railmate {

namespace {

const QString kStoppedCaption = QStringLiteral("开始挂机");
const QString kRunningCaption = QStringLiteral("取消挂机");
constexpr int64_t kTickMs = 1000;

constexpr const char* kSafeModeQuestion =
    "你取消了安全模式 发送列车速度快 自动取消收集图谱功能 但是 有可能被封号的危险!\r\n是否启动?";
constexpr const char* kRefreshQuestion = "列车小镇正在操作列车!如果进行此项操作可能掉线! 是否取消执行? 【是】";

}  // namespace

struct Hangup::Timers {
  std::unique_ptr<ClockTimer> hangup;  // 时钟_挂机
  std::unique_ptr<ClockTimer> ping;    // Ping
};

Hangup::Hangup(PlayWorld world, HangupHost& host, uint32_t seed)
    : world_(world),
      host_(host),
      timers_(std::make_unique<Timers>()),
      loader_(std::make_unique<PassengerLoader>(world.game, world.player, world.collections, seed)),
      random_(seed) {
  Clock& clock = world_.game.clock();
  timers_->hangup = clock.create_timer([this] { hangup_tick(); });
  timers_->ping = clock.create_timer([this] { ping_tick(); });
  loader_->show_status = [this](const std::string& text) { set_activity(text); };
  loader_->on_repeated_rejection = [this](int32_t count) { on_repeated_rejection(count); };
  loader_->on_buildings_shown = [this](const std::vector<Building>& buildings) {
    take_harvest_times(world_.houses, buildings);
  };
}

Hangup::~Hangup() = default;

int64_t Hangup::server_now() const { return unix_now(world_.game.clock()) + world_.player.clock_offset; }

void Hangup::set_activity(const std::string& text) {
  world_.state.set_status(PlayState::kActivityPart, QString::fromStdString(text));
}

ClockTimer& Hangup::hangup_timer() const { return *timers_->hangup; }

bool Hangup::running() const { return timers_->hangup->active(); }

bool Hangup::ping_running() const { return timers_->ping->active(); }

void Hangup::start_ping() { timers_->ping->start(kTickMs); }

void Hangup::stop_ping() { timers_->ping->stop(); }

void Hangup::reset_site_switch_countdown() { site_switch_countdown_ = site_switch_countdown(host_.settings()); }

void Hangup::mark_forced_refresh() { last_forced_refresh_ = unix_now(world_.game.clock()); }

void Hangup::toggle_hangup() {
  toggle_idle_ = false;
  const Settings settings = host_.settings();
  const int32_t limit = text_to_int(settings.dispatch_limit_text);
  const bool limit_reached = limit > 0 && world_.game.session().sent_count >= limit;
  PlayState& state = world_.state;
  if (!limit_reached && settings.auto_dispatch) {
    if (state.hangup_caption() != kStoppedCaption) {
      state.set_hangup_caption(kStoppedCaption);
      timers_->hangup->stop();
      set_activity("已经取消挂机");
      world_.game.log().log_line("取消挂机");
    } else {
      state.set_hangup_caption(kRunningCaption);
      world_.game.log().log_line("开始挂机");
      cycle_busy_ = false;
      world_.tables.house_order = rebuild_house_order(world_.tables.priority, world_.houses);
      timers_->hangup->start(kTickMs);
      set_activity("开始挂机");
    }
  } else {
    state.set_hangup_caption(kStoppedCaption);
    timers_->hangup->stop();
  }
  toggle_idle_ = true;
}

void Hangup::on_repeated_rejection(int32_t load_error_count) {
  if (load_error_count >= 5) {
    host_.restart_program();
    return;
  }
  host_.start_game_session(SessionStartKind::Partial);
  pump_delay(world_.game.clock(), 0);
}

bool Hangup::safe_mode_clicked(bool checked) {
  if (!checked && !host_.ask_yes_no(kSafeModeQuestion)) checked = true;
  host_.save_safe_mode(checked);
  return checked;
}

void Hangup::refresh_info_clicked() {
  if (world_.state.status(PlayState::kActivityPart) != QStringLiteral("正在挂机。") &&
      host_.ask_yes_no(kRefreshQuestion)) {
    return;
  }
  world_.state.set_refresh_enabled(false);
  host_.start_game_session(SessionStartKind::Partial);
  world_.state.set_refresh_enabled(true);
}

}  // namespace railmate
