#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace railmate {

// SIGINT and SIGTERM handed to the event loop: `on_signal` runs there, so the program can end
// through its closing sequence instead of dying where it stands. One at a time per process; the
// signals' default handling comes back when it is destroyed.
class StopSignals {
 public:
  explicit StopSignals(std::function<void()> on_signal);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  int pipe_[2] = {-1, -1};  // the handler writes, the event loop reads
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace railmate
