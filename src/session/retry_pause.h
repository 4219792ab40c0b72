#pragma once

#include <cstdint>

#include "core/stop.h"

namespace railmate {

class Clock;

// The pause between attempts of a loop that retries without limit: the loop's own pause for the
// first few failures in a row, then doubling (from at least 1 ms) up to 30 s, so a dead network
// or a server that keeps refusing never spins a core or floods the server. Waits go through the
// Clock with the event loop running, and end when the stop is requested.
class RetryPause {
 public:
  static constexpr int kFailuresAtBasePause = 3;
  static constexpr int64_t kMaxPauseUs = 30'000'000;

  explicit RetryPause(int64_t base_pause_us) : base_pause_us_(base_pause_us) {}

  // Waits the pause due after one more failure in a row; Stopped when the stop is (or becomes)
  // requested, and the loop must then end. A loop that succeeds ends, and the next loop starts
  // with a new RetryPause.
  WaitResult after_failure(Clock& clock, const StopSource& stop);

  // The pause after the `failures`-th failure in a row (1-based).
  int64_t pause_us(int failures) const;

 private:
  int64_t base_pause_us_;
  int failures_ = 0;
};

}  // namespace railmate
