#pragma once

// What the quit probe looks at: the state after QCoreApplication::exit(), threads left running,
// and whether a wait burnt the processor instead of sleeping.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <thread>

#include "core/stop.h"

namespace railmate::probe {

// While it lives, the application has been asked to exit: every nested event loop returns at
// once, as it does while a program ends. Its end runs the application loop once, which clears
// that state for the tests that follow.
class AfterExit {
 public:
  AfterExit() { QCoreApplication::exit(0); }
  ~AfterExit() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  AfterExit(const AfterExit&) = delete;
  AfterExit& operator=(const AfterExit&) = delete;
};

// Each probe runs twice: with the application running, and after it was asked to exit.
struct Mode {
  const char* name;
  bool after_exit;
};
inline constexpr Mode kModes[] = {{"running", false}, {"after exit()", true}};

inline std::size_t thread_count() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

inline std::chrono::nanoseconds thread_cpu_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Requests the stop from a thread of its own after `delay`: it comes whether or not the waiting
// thread's event loop runs. Joined on destruction.
class StopLater {
 public:
  StopLater(StopSource& stop, std::chrono::milliseconds delay)
      : thread_([&stop, delay] {
          std::this_thread::sleep_for(delay);
          stop.request();
        }) {}
  ~StopLater() { thread_.join(); }
  StopLater(const StopLater&) = delete;
  StopLater& operator=(const StopLater&) = delete;

 private:
  std::thread thread_;
};

// Wall and processor time of what the calling thread does inside one scope.
struct Measured {
  std::chrono::milliseconds wall{};
  std::chrono::milliseconds cpu{};
};

template <typename Action>
Measured measure(Action action) {
  const auto wall_start = std::chrono::steady_clock::now();
  const auto cpu_start = thread_cpu_time();
  action();
  return {std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall_start),
          std::chrono::duration_cast<std::chrono::milliseconds>(thread_cpu_time() - cpu_start)};
}

}  // namespace railmate::probe
