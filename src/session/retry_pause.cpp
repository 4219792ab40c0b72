#include "retry_pause.h"

#include <algorithm>

#include "core/clock.h"

namespace railmate {

int64_t RetryPause::pause_us(int failures) const {
  if (failures <= kFailuresAtBasePause) return base_pause_us_;
  int64_t pause = std::max<int64_t>(base_pause_us_, 1'000);
  for (int i = kFailuresAtBasePause; i < failures - 1 && pause < kMaxPauseUs; ++i) pause *= 2;
  return std::min(pause, kMaxPauseUs);
}

WaitResult RetryPause::after_failure(Clock& clock, const StopSource& stop) {
  if (stop.requested()) return WaitResult::Stopped;
  if (failures_ < 1'000) ++failures_;  // far beyond the cap; keeps the count from overflowing
  const int64_t pause = pause_us(failures_);
  if (pause > 0) clock.wait_us(pause);
  return stop.requested() ? WaitResult::Stopped : WaitResult::Done;
}

}  // namespace railmate
