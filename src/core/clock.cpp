#include "core/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <thread>

namespace railmate {

namespace {

int64_t floor_div(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

int64_t SystemClock::now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SystemClock::wait_us(int64_t us) {
  if (us <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  if (QCoreApplication::instance() == nullptr) {
    // No event loop to keep running (a bare benchmark or tool): a plain sleep is the same wait.
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    return;
  }
  // Timers count whole milliseconds; rounding up keeps a wait from ending early.
  const auto ms = static_cast<int>(std::min<int64_t>((us + 999) / 1000, std::numeric_limits<int>::max()));
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec();
}

ManualClock::ManualClock(int64_t start_ms) : now_us_(start_ms * 1000) {}

int64_t ManualClock::now_ms() const {
  return floor_div(now_us_.load(), 1000);
}

void ManualClock::wait_us(int64_t us) {
  if (us > 0) {
    now_us_ += us;
  }
  QCoreApplication::processEvents();
}

void ManualClock::advance_ms(int64_t ms) {
  now_us_ += ms * 1000;
}

void ManualClock::set_ms(int64_t ms) {
  now_us_ = ms * 1000;
}

int64_t unix_now(const Clock& clock) {
  return floor_div(clock.now_ms(), 1000);
}

std::string clock_text(const Clock&, int64_t game_time, int32_t clock_offset) {
  // The server's offset cancels out: the text is the local time at which game_time falls here.
  const std::time_t local = static_cast<std::time_t>(game_time - clock_offset);
  std::tm parts{};
  if (localtime_r(&local, &parts) == nullptr) {
    return {};
  }
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%m-%d %H:%M:%S", &parts);
  return std::string(text, length);
}

void pump_delay(Clock& clock, int32_t us) {
  clock.wait_us(us);
}

}  // namespace railmate
