#include "stop_triggers.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace railmate {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

volatile std::sig_atomic_t signal_write_end = -1;

// Only what is safe in a signal handler: one byte down the pipe; the event loop does the rest.
extern "C" void on_stop_signal(int) {
  const char byte = 1;
  if (signal_write_end >= 0) {
    const ssize_t written = ::write(signal_write_end, &byte, 1);
    static_cast<void>(written);  // a full pipe already holds a wake-up
  }
}

}  // namespace

StopTriggers::StopTriggers(Clock& clock, StopSource& stop, std::optional<int> duration_seconds) {
  if (duration_seconds) {
    duration_timer_ = clock.create_timer([&stop] { stop.request(); });
    duration_timer_->set_single_shot(true);
    duration_timer_->start(int64_t{*duration_seconds} * 1000);
  }
  if (::pipe2(signal_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signal_write_end = signal_pipe_[1];
  signal_notifier_ = std::make_unique<QSocketNotifier>(signal_pipe_[0], QSocketNotifier::Read);
  QObject::connect(signal_notifier_.get(), &QSocketNotifier::activated, [this, &stop] {
    char bytes[16];
    while (::read(signal_pipe_[0], bytes, sizeof bytes) > 0) {}
    stop.request();
  });
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

StopTriggers::~StopTriggers() {
  for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
  signal_write_end = -1;
  signal_notifier_.reset();
  for (const int fd : signal_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace railmate
