/*
 * Routes stop signals and an optional one-shot timer into the same stop request.
 */
#include "stop_triggers.h"

namespace railmate {

StopTriggers::StopTriggers(Clock& clock, StopSource& stop, std::optional<int> duration_seconds)
    : stop_signals_([&stop] { stop.request(); }) {
  if (duration_seconds) {
    duration_timer_ = clock.create_timer([&stop] { stop.request(); });
    duration_timer_->set_single_shot(true);
    // Widened before multiplying: 2,147,484 seconds in milliseconds no longer fit 32 signed bits.
    duration_timer_->start(int64_t{*duration_seconds} * 1000);
  }
}

}  // namespace railmate
