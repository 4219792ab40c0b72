#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace railmate {

// Something a person should hear about, as every channel sends it. Never holds a secret.
struct Notification {
  std::string qq;
  std::string event;  // what happened, as a short name: "account_blocked", "test", …
  std::string title;
  std::string body;
  int64_t unix_time = 0;
};

// How one attempt on one channel ended.
struct Delivery {
  bool delivered = false;
  std::string detail;  // why it failed, for a person
};

// One way of telling a person. send() blocks for at most its time limit, ends at once when
// `abandon` is set, and may be called from any thread, one call at a time.
class NotificationChannel {
 public:
  virtual ~NotificationChannel() = default;
  virtual std::string name() const = 0;  // "webhook", "ntfy", "mail", "desktop"
  virtual Delivery send(const Notification& notification, const std::atomic<bool>* abandon = nullptr) = 0;
};

}  // namespace railmate
