#include "engine/notifications/play_notifier.h"

#include "engine/notifications/notification_sender.h"

#include "automation/play_events.h"
#include "core/clock.h"

namespace railmate {
namespace {

struct AttentionText {
  Attention kind;
  const char* event;
  const char* what;
};
constexpr AttentionText kAttentionTexts[] = {
    {Attention::AccountBlocked, "account_blocked", "账号被封"},
    {Attention::Maintenance, "maintenance", "游戏维护中"},
    {Attention::LoginFailed, "login_failed", "登录失败"},
    {Attention::DispatchLimitReached, "dispatch_limit_reached", "已达发车上限，停止发车"},
    {Attention::PlayerDataUnreadable, "player_data_unreadable", "玩家数据读不出"},
    {Attention::RestartNeeded, "restart_needed", "需要重新开始"},
};

// Milliseconds from `now_ms` to the next local midnight.
int64_t ms_to_midnight(const Clock& clock, int64_t now_ms) {
  const int64_t now_s = now_ms / 1000;
  const std::optional<std::tm> parts = clock.local_time(now_s);
  // When no local time can be had, the day is counted in UTC.
  const int64_t into_day_s = parts ? parts->tm_hour * 3600 + parts->tm_min * 60 + parts->tm_sec : now_s % 86400;
  // At 23:59:30.250 this is (86400 - 86370) * 1000 - 250 = 29750 ms; at midnight itself it is a
  // whole day, not zero.
  return (86400 - into_day_s) * 1000 - now_ms % 1000;
}

std::string titled(const std::string& qq, const std::string& what) { return "railmate QQ " + qq + "：" + what; }

void notify(const Clock& clock, NotificationSender& sender, NotificationThrottle& throttle, const std::string& qq,
            const std::string& event, const std::string& what, const std::string& message) {
  if (!throttle.admit(qq + ":" + event)) return;
  sender.send({qq, event, titled(qq, what), message, unix_now(clock)});
}

}  // namespace

void notify_attention(const Clock& clock, NotificationSender& sender, NotificationThrottle& throttle,
                      const std::string& qq, const AttentionNeeded& attention) {
  for (const AttentionText& text : kAttentionTexts) {
    if (text.kind != attention.kind) continue;
    notify(clock, sender, throttle, qq, text.event, text.what, attention.message.empty() ? text.what : attention.message);
  }
}

Notification test_notification(const Clock& clock) {
  return {"", "test", "railmate：测试通知", "这是一条测试通知，收到即说明通知设置无误。", unix_now(clock)};
}

PlayNotifier::PlayNotifier(Clock& clock, NotificationSender& sender, NotificationThrottle& throttle, std::string qq,
                           const PlayEvents& events, bool daily_summary, QObject* parent)
    : QObject(parent), clock_(clock), sender_(sender), qq_(std::move(qq)), throttle_(throttle) {
  connect(&events, &PlayEvents::attention_needed, this, &PlayNotifier::on_attention);
  connect(&events, &PlayEvents::session_ended, this, [this](SessionEndReason reason) {
    if (reason == SessionEndReason::EndedByRule) {
      notify(clock_, sender_, throttle_, qq_, "play_stopped", "挂机意外停止", "挂机被规则结束，需要人来看看。");
    }
  });
  if (!daily_summary) return;
  connect(&events, &PlayEvents::train_dispatched, this, [this](const TrainDispatched& event) {
    ++day_dispatches_;
    day_exp_ += event.exp;
    day_coins_ += event.coins;
  });
  connect(&events, &PlayEvents::reward_claimed, this, [this](const RewardClaimed& event) {
    day_exp_ += event.exp;
    day_coins_ += event.coins;
  });
  summary_timer_ = clock_.create_timer([this] {
    send_summary();
    start_summary_timer();
  });
  summary_timer_->set_single_shot(true);
  start_summary_timer();
}

// Defined here because the header only forward-declares ClockTimer, and the unique_ptr needs the
// full type to delete it.
PlayNotifier::~PlayNotifier() = default;

void PlayNotifier::on_attention(const AttentionNeeded& attention) {
  notify_attention(clock_, sender_, throttle_, qq_, attention);
}

void PlayNotifier::start_summary_timer() { summary_timer_->start(ms_to_midnight(clock_, clock_.now_ms())); }

void PlayNotifier::send_summary() {
  // The summary goes past the throttle and is sent even when the counters are zero.
  sender_.send({qq_, "daily_summary", titled(qq_, "每日小结"),
                "发车 " + std::to_string(day_dispatches_) + " 次，经验 +" + std::to_string(day_exp_) + "，金币 +" +
                    std::to_string(day_coins_),
                unix_now(clock_)});
  day_dispatches_ = day_exp_ = day_coins_ = 0;
}

}  // namespace railmate
