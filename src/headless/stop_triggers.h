#pragma once

#include <QSocketNotifier>

#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/stop.h"

namespace railmate {

// What ends a headless run from outside, at any point, through the engine's stop: the end of
// --duration on the engine's clock, SIGINT and SIGTERM. One at a time per process; the signals'
// default handling comes back when it is destroyed.
class StopTriggers {
 public:
  StopTriggers(Clock& clock, StopSource& stop, std::optional<int> duration_seconds);
  ~StopTriggers();
  StopTriggers(const StopTriggers&) = delete;
  StopTriggers& operator=(const StopTriggers&) = delete;

 private:
  std::unique_ptr<ClockTimer> duration_timer_;
  int signal_pipe_[2] = {-1, -1};  // the handler writes, the event loop reads
  std::unique_ptr<QSocketNotifier> signal_notifier_;
};

}  // namespace railmate
