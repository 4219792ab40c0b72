/*
 * Time, waits and timers come in two forms here: one runs on the system clock and Qt, the other on
 * a counter of microseconds that moves when it is advanced, waited on or set. The manual clock,
 * its timers and the clocks made by its with_stop share one State. advance_to asks State::take_due
 * for one due timer after another, runs each callback with the mutex released, and then moves time
 * to the target. Both forms test the stop before each timer callback, and their waits return
 * Stopped once it is requested.
 */
#include "core/clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "core/threads.h"

namespace railmate {

namespace {

// Integer division rounds toward zero, which is wrong for times before 1970: -1 ms / 1000 gives 0,
// and the correction makes it second -1. The divisor must be positive.
int64_t floor_div(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The longest single wait: what a timer can count (about 24.8 days), as before.
constexpr int64_t kLongestWaitUs = int64_t{std::numeric_limits<int>::max()} * 1000;

// A sum that does not fit sticks at the nearest limit, so a due time far ahead cannot wrap round
// into the past and fire at once.
int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// QTimer counts in int: 3'000'000'000 ms becomes 2'147'483'647, and a negative interval becomes 0.
int timer_ms(int64_t ms) { return static_cast<int>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int>::max())); }

class SystemTimer final : public ClockTimer {
 public:
  SystemTimer(const StopSource& stop, std::function<void()> callback)
      : callback_(std::make_shared<std::function<void()>>(std::move(callback))) {
    // Qt's default coarse timers may be off by up to 5% of the interval.
    timer_.setTimerType(Qt::PreciseTimer);
    // The stop source is held by reference and must outlive the timer. A requested stop silences
    // the callback but does not stop the QTimer, so a repeating one still reports active().
    QObject::connect(&timer_, &QTimer::timeout, [&stop, callback = callback_] {
      if (!stop.requested()) (*callback)();
    });
  }
  void start(int64_t interval_ms) override { timer_.start(timer_ms(interval_ms)); }
  void stop() override { timer_.stop(); }
  bool active() const override { return timer_.isActive(); }
  void set_single_shot(bool single_shot) override { timer_.setSingleShot(single_shot); }

 private:
  std::shared_ptr<std::function<void()>> callback_;  // held by the connection too
  QTimer timer_;
};

}  // namespace

// own_stop_ is declared before stop_ and so is built first; with the two fields swapped, stop_
// would be read from a pointer not yet set.
Clock::Clock() : own_stop_(std::make_unique<StopSource>()), stop_(own_stop_.get()) {}

Clock::Clock(const StopSource& stop) : stop_(&stop) {}

Clock::~Clock() = default;

std::optional<std::tm> Clock::local_time(int64_t unix_s) const {
  const auto local = static_cast<std::time_t>(unix_s);
  std::tm parts{};
  if (localtime_r(&local, &parts) == nullptr) return std::nullopt;
  return parts;
}

int64_t SystemClock::now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

WaitResult SystemClock::wait_us(int64_t us) {
  if (stop().requested()) return WaitResult::Stopped;
  if (us <= 0) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    return stop().requested() ? WaitResult::Stopped : WaitResult::Done;
  }
  // The steady clock keeps a change of the system time from stretching or cutting the wait, and
  // the cap keeps the deadline from overflowing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(std::min(us, kLongestWaitUs));
  auto stopped = std::make_shared<Completion>();
  const StopSource::Subscription subscription = stop().on_request([stopped] { stopped->finish(); });
  return stopped->wait(deadline) ? WaitResult::Stopped : WaitResult::Done;
}

std::unique_ptr<ClockTimer> SystemClock::create_timer(std::function<void()> callback) {
  return std::make_unique<SystemTimer>(stop(), std::move(callback));
}

std::unique_ptr<Clock> SystemClock::with_stop(const StopSource& stop) const {
  return std::make_unique<SystemClock>(stop);
}

// The time and the offset are atomics, read without the mutex; the timer list, the fields of its
// timers and next_order are touched under it once a timer is in the list.
struct ManualClock::State {
  struct Timer {
    std::function<void()> callback;
    // Set when the Timer is made, hence the thread that called create_timer; take_due skips the
    // timers of other threads.
    std::thread::id thread = std::this_thread::get_id();
    int64_t interval_us = 0;
    int64_t due_us = 0;
    uint64_t order = 0;  // when it was last scheduled: ties of equal due times fire in this order
    bool single_shot = false;
    bool active = false;
    // Set by take_due and cleared by advance_to after the callback, so a wait inside the callback
    // cannot fire the same timer again.
    bool firing = false;
  };

  std::atomic<int64_t> now_us;
  std::atomic<bool> has_offset{false};
  std::atomic<int32_t> offset_s{0};
  std::mutex mutex;  // guards the timers
  std::vector<std::shared_ptr<Timer>> timers;
  uint64_t next_order = 0;

  explicit State(int64_t start_us) : now_us(start_us) {}

  // The caller holds the mutex.
  void schedule(Timer& timer, int64_t due_us) {
    timer.due_us = due_us;
    timer.order = next_order++;
  }

  // Takes the earliest timer of this thread due by `target_us` and sets it up for its firing:
  // time moves to its due time, and it is rescheduled or ends before its callback runs.
  std::shared_ptr<Timer> take_due(int64_t target_us) {
    std::lock_guard lock(mutex);
    std::shared_ptr<Timer> earliest;
    for (const auto& timer : timers) {
      if (!timer->active || timer->firing || timer->thread != std::this_thread::get_id()) continue;
      if (timer->due_us > target_us) continue;
      if (!earliest || std::pair(timer->due_us, timer->order) < std::pair(earliest->due_us, earliest->order)) {
        earliest = timer;
      }
    }
    if (!earliest) return nullptr;
    // A timer can be overdue, for example after set_ms jumped past it; time then stays where it is
    // instead of going back to the due time.
    const int64_t now = std::max(now_us.load(), earliest->due_us);
    now_us = now;
    if (earliest->single_shot) {
      earliest->active = false;
    } else {
      // Repeats are at least 1 ms apart, so a zero period cannot hold time still.
      const int64_t period = std::max<int64_t>(earliest->interval_us, 1'000);
      const int64_t next = saturating_add(earliest->due_us, period);
      // On time, a 100 ms timer due at 300 is next due at 400. If time already stands at 500, 400
      // has passed too, so it is next due at 600 and the missed firings are dropped.
      schedule(*earliest, next > now ? next : saturating_add(now, period));
    }
    earliest->firing = true;
    return earliest;
  }
};

namespace {

class ManualTimer final : public ClockTimer {
 public:
  using State = ManualClock::State;

  ManualTimer(std::shared_ptr<State> state, std::function<void()> callback)
      : state_(std::move(state)), timer_(std::make_shared<State::Timer>()) {
    timer_->callback = std::move(callback);
    std::lock_guard lock(state_->mutex);
    state_->timers.push_back(timer_);
  }
  ~ManualTimer() override {
    std::lock_guard lock(state_->mutex);
    timer_->active = false;
    std::erase(state_->timers, timer_);
  }
  void start(int64_t interval_ms) override {
    std::lock_guard lock(state_->mutex);
    // Clamping first keeps the product far inside 64 bits.
    timer_->interval_us = std::clamp<int64_t>(interval_ms, 0, std::numeric_limits<int>::max()) * 1000;
    timer_->active = true;
    // A restart also takes a new order number, so among equal due times this timer now fires last.
    state_->schedule(*timer_, saturating_add(state_->now_us, timer_->interval_us));
  }
  void stop() override {
    std::lock_guard lock(state_->mutex);
    timer_->active = false;
  }
  bool active() const override {
    std::lock_guard lock(state_->mutex);
    return timer_->active;
  }
  void set_single_shot(bool single_shot) override {
    std::lock_guard lock(state_->mutex);
    timer_->single_shot = single_shot;
  }

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<State::Timer> timer_;
};

}  // namespace

ManualClock::ManualClock(int64_t start_ms) : state_(std::make_shared<State>(start_ms * 1000)) {}

ManualClock::ManualClock(const StopSource& stop, int64_t start_ms)
    : Clock(stop), state_(std::make_shared<State>(start_ms * 1000)) {}

ManualClock::ManualClock(const StopSource& stop, std::shared_ptr<State> state) : Clock(stop), state_(std::move(state)) {}

ManualClock::~ManualClock() = default;

int64_t ManualClock::now_ms() const { return floor_div(state_->now_us.load(), 1000); }

std::optional<std::tm> ManualClock::local_time(int64_t unix_s) const {
  if (!state_->has_offset) return Clock::local_time(unix_s);
  int64_t shifted_s = 0;
  // With an offset of 28'800, Unix time 0 reads as 08:00 on 1 January 1970; gmtime_r then adds no
  // zone of its own.
  if (__builtin_add_overflow(unix_s, state_->offset_s.load(), &shifted_s)) return std::nullopt;
  const auto shifted = static_cast<std::time_t>(shifted_s);
  std::tm parts{};
  if (gmtime_r(&shifted, &parts) == nullptr) return std::nullopt;
  return parts;
}

WaitResult ManualClock::advance_to(int64_t target_us) {
  while (!stop().requested()) {
    // The list is searched afresh each round, so a timer that a callback starts within the span
    // fires in this same advance.
    const std::shared_ptr<State::Timer> timer = state_->take_due(target_us);
    if (!timer) break;
    // The shared_ptr keeps the callback alive even when it destroys its own timer.
    timer->callback();
    // The lock is taken only after the callback, which may itself start, stop or destroy timers
    // and would deadlock on the mutex.
    std::lock_guard lock(state_->mutex);
    timer->firing = false;
  }
  if (stop().requested()) return WaitResult::Stopped;
  // A callback's wait may have gone past the target: time never runs back.
  int64_t now = state_->now_us.load();
  // A failed exchange reloads now, so the loop ends when time is at or past the target, even if
  // another thread moves it meanwhile.
  while (now < target_us && !state_->now_us.compare_exchange_weak(now, target_us)) {}
  return WaitResult::Done;
}

WaitResult ManualClock::wait_us(int64_t us) {
  if (stop().requested()) return WaitResult::Stopped;
  if (advance_to(saturating_add(state_->now_us, std::max<int64_t>(us, 0))) == WaitResult::Stopped) {
    return WaitResult::Stopped;
  }
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  return stop().requested() ? WaitResult::Stopped : WaitResult::Done;
}

std::unique_ptr<ClockTimer> ManualClock::create_timer(std::function<void()> callback) {
  // Another clock on the same time may advance it: the timer checks its own clock's stop.
  return std::make_unique<ManualTimer>(state_, [&stop = stop(), callback = std::move(callback)] {
    if (!stop.requested()) callback();
  });
}

std::unique_ptr<Clock> ManualClock::with_stop(const StopSource& stop) const {
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Clock>(new ManualClock(stop, state_));
}

void ManualClock::advance_ms(int64_t ms) {
  const int64_t us = std::clamp<int64_t>(ms, 0, std::numeric_limits<int64_t>::max() / 1000) * 1000;
  advance_to(saturating_add(state_->now_us, us));
}

// Unlike advance_to, this plain store can also move time back.
void ManualClock::set_ms(int64_t ms) { state_->now_us = ms * 1000; }

void ManualClock::set_utc_offset(std::optional<int32_t> offset_s) {
  state_->offset_s = offset_s.value_or(0);
  // The flag is stored after the offset, so a reader that sees it newly set finds the offset in
  // place.
  state_->has_offset = offset_s.has_value();
}

int64_t unix_now(const Clock& clock) { return floor_div(clock.now_ms(), 1000); }

std::string clock_text(const Clock& clock, int64_t game_time, int32_t clock_offset) {
  // The server's offset cancels out: the text is the local time at which game_time falls here.
  int64_t local_s = 0;
  // If the server runs 30 s ahead, game time 1'000 falls at local second 970. A difference that
  // overflows, like a time no calendar holds, gives an empty text.
  if (__builtin_sub_overflow(game_time, int64_t{clock_offset}, &local_s)) return {};
  const std::optional<std::tm> parts = clock.local_time(local_s);
  if (!parts) return {};
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%m-%d %H:%M:%S", &*parts);
  return std::string(text, length);
}

WaitResult pump_delay(Clock& clock, int32_t us) { return clock.wait_us(us); }

}  // namespace railmate
