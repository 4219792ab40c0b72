#pragma once

#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/stop.h"
#include "core/stop_signals.h"

namespace railmate {

// What ends a headless run from outside, at any point, through the engine's stop: the end of
// --duration on the engine's clock, SIGINT and SIGTERM. One at a time per process.
class StopTriggers {
 public:
  StopTriggers(Clock& clock, StopSource& stop, std::optional<int> duration_seconds);

 private:
  std::unique_ptr<ClockTimer> duration_timer_;
  StopSignals stop_signals_;
};

}  // namespace railmate
