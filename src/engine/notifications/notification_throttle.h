#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace railmate {

class Clock;

// Lets the same event through once per period: a burst (a blocked account retried every few
// seconds, a dispatch limit met at every tick) becomes one message. Times are the clock's.
class NotificationThrottle {
 public:
  static constexpr int64_t kPeriodMs = 10 * 60'000;

  explicit NotificationThrottle(const Clock& clock) : clock_(clock) {}

  // True when `key` may be sent now; it then counts as sent.
  bool admit(const std::string& key);

 private:
  const Clock& clock_;
  std::map<std::string, int64_t> last_sent_ms_;
};

}  // namespace railmate
