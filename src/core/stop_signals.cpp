#include "stop_signals.h"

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

StopSignals::StopSignals(std::function<void()> on_signal) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signal_write_end = pipe_[1];
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, on_signal = std::move(on_signal)] {
    char bytes[16];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {}
    on_signal();
  });
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
  for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
  signal_write_end = -1;
  notifier_.reset();
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace railmate
