/*
 * Keeps the time of the last admitted send per key; refusals leave it unchanged, so a steady burst
 * still gets through once per period.
 */
#include "engine/notifications/notification_throttle.h"

#include "core/clock.h"

namespace railmate {

bool NotificationThrottle::admit(const std::string& key) {
  const int64_t now = clock_.now_ms();
  const auto [it, first] = last_sent_ms_.try_emplace(key, now);
  if (first) return true;
  if (now - it->second < kPeriodMs) return false;
  it->second = now;
  return true;
}

}  // namespace railmate
