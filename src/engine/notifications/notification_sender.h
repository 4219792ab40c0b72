#pragma once

#include "engine/notifications/notification.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace railmate {

class Clock;

// The pauses before each repeated attempt; their number is the number of retries.
struct NotificationRetries {
  std::vector<std::chrono::milliseconds> pauses{std::chrono::seconds(5), std::chrono::seconds(30),
                                                std::chrono::seconds(120)};
};

// Sends notifications on a thread of its own, so play never waits for a peer: every channel
// gets each notification; a failed attempt is repeated after a growing pause, and after the
// last one the notification is dropped for that channel with one line (dropped). Pauses go
// through the clock and end early when its stop is requested.
class NotificationSender : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kMaxWaiting = 100;  // beyond this the newest are dropped
  static constexpr std::chrono::seconds kClosingGrace{5};

  NotificationSender(Clock& clock, std::vector<std::unique_ptr<NotificationChannel>> channels, NotificationRetries retries = {},
                     QObject* parent = nullptr);
  // Gives what is still waiting one attempt without retries, for kClosingGrace at most, then
  // abandons the rest.
  ~NotificationSender() override;

  // Callable from any thread; returns at once.
  void send(Notification notification);

  bool has_channels() const { return !channels_.empty(); }

 signals:
  // Emitted on the sender's thread (connect with a queued or thread-safe receiver).
  void delivered(const QString& channel, const QString& event);
  void dropped(const QString& qq, const QString& line);

 private:
  void run();
  void deliver(NotificationChannel& channel, const Notification& notification);
  bool pause(std::chrono::milliseconds length);  // false when the sender or the program ends

  Clock& clock_;
  std::vector<std::unique_ptr<NotificationChannel>> channels_;
  NotificationRetries retries_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable drained_;  // the sending thread has ended
  std::deque<Notification> waiting_;
  std::atomic<bool> closing_{false};  // the sender is being destroyed: no more retries
  std::atomic<bool> ending_{false};   // abandon whatever is being sent
  bool run_ended_ = false;
  std::thread thread_;
};

}  // namespace railmate
