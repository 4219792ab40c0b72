#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/stop.h"

namespace railmate {

// A timer made by a Clock. Its callback runs on the thread that created it, from that thread's
// event loop (or a manual clock's advance); once the clock's stop is requested it no longer
// fires, so nothing new starts while the program unwinds.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
  // (Re)starts the timer: it fires `interval_ms` from now and, unless single-shot, every
  // `interval_ms` after that.
  virtual void start(int64_t interval_ms) = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
  virtual void set_single_shot(bool single_shot) = 0;
};

// The one source of "now", of waits and of timers. The program uses SystemClock; tests use
// ManualClock so hours of game time pass without sleeping. Every wait ends early, with Stopped,
// when the clock's stop is requested.
class Clock {
 public:
  // Without a stop source the clock owns one that nothing requests: for tools and tests that
  // never stop.
  Clock();
  explicit Clock(const StopSource& stop);
  virtual ~Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  const StopSource& stop() const { return *stop_; }

  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t now_ms() const = 0;

  // The local calendar time of Unix time `unix_s`, or nullopt when no calendar holds it.
  virtual std::optional<std::tm> local_time(int64_t unix_s) const;

  // Waits `us` microseconds while the calling thread's event loop keeps dispatching events
  // (timers and handlers may run inside the wait). 0 only dispatches what is already pending.
  virtual WaitResult wait_us(int64_t us) = 0;

  virtual std::unique_ptr<ClockTimer> create_timer(std::function<void()> callback) = 0;

  // A clock on the same time whose waits and timers end with `stop` instead (a stop that also
  // follows this clock's, for one part of the program that can end on its own).
  virtual std::unique_ptr<Clock> with_stop(const StopSource& stop) const = 0;

 private:
  std::unique_ptr<StopSource> own_stop_;
  const StopSource* stop_;
};

class SystemClock final : public Clock {
 public:
  using Clock::Clock;
  int64_t now_ms() const override;
  WaitResult wait_us(int64_t us) override;
  std::unique_ptr<ClockTimer> create_timer(std::function<void()> callback) override;
  std::unique_ptr<Clock> with_stop(const StopSource& stop) const override;
};

// Time stands still until advanced. Advancing it (advance_ms, or a wait, which advances by its
// length at once) fires the timers that fall due on the way in time order, each at its due time;
// a callback may wait, which advances time and fires further timers inside it. A timer does not
// fire again while its own callback runs, and a periodic one that fell behind fires once and
// then keeps its period from then. Timers fire on the thread that created them only; waits on
// other threads just move time on.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start_ms = 1'700'000'000'000);
  ManualClock(const StopSource& stop, int64_t start_ms = 1'700'000'000'000);
  ~ManualClock() override;

  int64_t now_ms() const override;
  std::optional<std::tm> local_time(int64_t unix_s) const override;
  WaitResult wait_us(int64_t us) override;
  std::unique_ptr<ClockTimer> create_timer(std::function<void()> callback) override;
  // Shares this clock's time and timers; its timers do not fire once `stop` is requested.
  std::unique_ptr<Clock> with_stop(const StopSource& stop) const override;

  void advance_ms(int64_t ms);
  // Jumps to `ms` without firing timers; they keep their due times.
  void set_ms(int64_t ms);
  // Local time becomes UTC plus `offset_s` whatever the machine's zone (nullopt: the machine's).
  void set_utc_offset(std::optional<int32_t> offset_s);

  struct State;

 private:
  ManualClock(const StopSource& stop, std::shared_ptr<State> state);

  // Moves time to `target_us`, firing the due timers of this thread; Stopped when the stop came.
  WaitResult advance_to(int64_t target_us);

  std::shared_ptr<State> state_;  // time and timers, shared with timers that may outlive the clock
};

// Whole seconds since the Unix epoch.
int64_t unix_now(const Clock& clock);

// Local wall-clock time of game time `game_time` as "MM-DD HH:MM:SS"; `clock_offset` is how many
// seconds the game server's clock runs ahead of unix_now. Local time is the clock's.
std::string clock_text(const Clock& clock, int64_t game_time, int32_t clock_offset);

// Waits `us` microseconds on `clock` with the event loop running.
WaitResult pump_delay(Clock& clock, int32_t us);

}  // namespace railmate
