#pragma once

#include "engine/notifications/notification.h"
#include "engine/notifications/notification_throttle.h"

#include <QObject>

#include <memory>
#include <string>

namespace railmate {

class Clock;
class ClockTimer;
class NotificationSender;
class PlayEvents;
struct AttentionNeeded;

// Turns one account's events into notifications: whatever needs a person (blocked, login
// failed, maintenance, dispatch limit, unreadable player data, repeated restarts, play ended by
// a rule), each kind at most once per 10 minutes, and, when asked for, a summary of the day at
// local midnight.
class PlayNotifier : public QObject {
  Q_OBJECT

 public:
  // `throttle` may outlive the notifier, so a restarted session is not told twice.
  PlayNotifier(Clock& clock, NotificationSender& sender, NotificationThrottle& throttle, std::string qq,
               const PlayEvents& events, bool daily_summary, QObject* parent = nullptr);
  ~PlayNotifier() override;

 private:
  void on_attention(const AttentionNeeded& attention);
  void start_summary_timer();
  void send_summary();

  Clock& clock_;
  NotificationSender& sender_;
  const std::string qq_;
  NotificationThrottle& throttle_;
  std::unique_ptr<ClockTimer> summary_timer_;
  int64_t day_dispatches_ = 0;
  int64_t day_exp_ = 0;
  int64_t day_coins_ = 0;
};

// Sends what `attention` needs a person for as `qq`'s: at most once per 10 minutes per kind.
// For what needs a person before the account has a session (its login failed) too.
void notify_attention(const Clock& clock, NotificationSender& sender, NotificationThrottle& throttle,
                      const std::string& qq, const AttentionNeeded& attention);

// The one test message that `--notify-test` and the settings page's buttons send.
Notification test_notification(const Clock& clock);

}  // namespace railmate
