#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace railmate {

// The one source of "now" and of waits. The program uses SystemClock; tests use ManualClock so
// hours of game time pass without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t now_ms() const = 0;

  // Waits `us` microseconds while the calling thread's event loop keeps dispatching events
  // (timers and handlers may run inside the wait). 0 only dispatches what is already pending.
  virtual void wait_us(int64_t us) = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t now_ms() const override;
  void wait_us(int64_t us) override;
};

// Time stands still until advanced; a wait advances it by the wait's length at once and
// dispatches pending events, so code that waits still runs in order.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start_ms = 1'700'000'000'000);
  int64_t now_ms() const override;
  void wait_us(int64_t us) override;
  void advance_ms(int64_t ms);
  void set_ms(int64_t ms);

 private:
  std::atomic<int64_t> now_us_;  // microseconds, so short waits add up exactly
};

// Whole seconds since the Unix epoch.
int64_t unix_now(const Clock& clock);

// Local wall-clock time of game time `game_time` as "MM-DD HH:MM:SS"; `clock_offset` is how many
// seconds the game server's clock runs ahead of unix_now.
std::string clock_text(const Clock& clock, int64_t game_time, int32_t clock_offset);

// Waits `us` microseconds on `clock` with the event loop running.
void pump_delay(Clock& clock, int32_t us);

}  // namespace railmate
