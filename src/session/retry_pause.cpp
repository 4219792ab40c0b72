/*
 * Each failure adds to a count that picks the next pause, and the caller learns whether a stop cut
 * it short.
 */
#include "retry_pause.h"

#include <algorithm>

#include "core/clock.h"

namespace railmate {

int64_t RetryPause::pause_us(int failures) const {
  if (failures <= kFailuresAtBasePause) return base_pause_us_;
  int64_t pause = std::max<int64_t>(base_pause_us_ * 2, 1'000);
  // With a base of 0, failures 1 to 3 wait nothing, the 4th waits 1 ms, the 5th 2 ms.
  for (int i = kFailuresAtBasePause + 1; i < failures && pause < kMaxPauseUs; ++i) pause *= 2;
  return std::min(pause, kMaxPauseUs);
}

WaitResult RetryPause::after_failure(Clock& clock) {
  if (failures_ < 1'000) ++failures_;  // far beyond the cap; keeps the count from overflowing
  const int64_t pause = pause_us(failures_);
  if (pause > 0) return clock.wait_us(pause);
  // Without a wait nothing else would notice a stop.
  return clock.stop().requested() ? WaitResult::Stopped : WaitResult::Done;
}

}  // namespace railmate
