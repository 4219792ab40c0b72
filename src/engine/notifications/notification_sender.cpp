#include "engine/notifications/notification_sender.h"

#include "core/clock.h"

namespace railmate {

NotificationSender::NotificationSender(Clock& clock, std::vector<std::unique_ptr<NotificationChannel>> channels,
                                       NotificationRetries retries, QObject* parent)
    : QObject(parent), clock_(clock), channels_(std::move(channels)), retries_(std::move(retries)) {
  // Started in the body, once the members the thread uses are built; without channels there is no
  // thread.
  if (!channels_.empty()) thread_ = std::thread([this] { run(); });
}

NotificationSender::~NotificationSender() {
  if (!thread_.joinable()) return;
  {
    // What ended the play (a blocked account, a rule) is sent just before the program ends:
    // what is waiting gets one attempt more, for a few seconds at most.
    std::unique_lock lock(mutex_);
    closing_ = true;
    arrived_.notify_all();
    drained_.wait_for(lock, kClosingGrace, [this] { return run_ended_; });
    ending_ = true;
  }
  arrived_.notify_all();
  thread_.join();
}

void NotificationSender::send(Notification notification) {
  if (channels_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= kMaxWaiting) {
      emit dropped(QString::fromStdString(notification.qq), QString::fromStdString("通知太多，未发送：" + notification.title));
      return;
    }
    waiting_.push_back(std::move(notification));
  }
  arrived_.notify_one();
}

void NotificationSender::run() {
  for (;;) {
    Notification next;
    {
      std::unique_lock lock(mutex_);
      arrived_.wait(lock, [this] { return ending_ || closing_ || !waiting_.empty(); });
      if (ending_ || waiting_.empty()) {
        run_ended_ = true;
        drained_.notify_all();
        return;
      }
      next = std::move(waiting_.front());
      waiting_.pop_front();
    }
    for (const auto& channel : channels_) deliver(*channel, next);
  }
}

void NotificationSender::deliver(NotificationChannel& channel, const Notification& notification) {
  Delivery delivery = channel.send(notification, &ending_);
  // The default pauses of 5, 30 and 120 s allow four attempts in all.
  for (std::size_t retry = 0; !delivery.delivered && retry < retries_.pauses.size(); ++retry) {
    if (!pause(retries_.pauses[retry])) return;
    delivery = channel.send(notification, &ending_);
  }
  if (delivery.delivered) {
    emit delivered(QString::fromStdString(channel.name()), QString::fromStdString(notification.event));
  } else if (!ending_) {
    emit dropped(QString::fromStdString(notification.qq), QString::fromStdString("通知未能经 " + channel.name() + " 发出（" + delivery.detail + "），已放弃：" +
                                        notification.title));
  }
}

bool NotificationSender::pause(std::chrono::milliseconds length) {
  // In slices, so destroying the sender never waits for a whole pause.
  constexpr int64_t kSliceUs = 200'000;
  for (int64_t left_us = length.count() * 1000; left_us > 0; left_us -= kSliceUs) {
    if (ending_ || closing_ || clock_.wait_us(std::min(left_us, kSliceUs)) == WaitResult::Stopped) return false;
  }
  return !ending_ && !closing_;
}

}  // namespace railmate
