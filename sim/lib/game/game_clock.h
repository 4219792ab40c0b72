#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

namespace sim {

// Game time in unix seconds: starts at the real time, runs `speed` times faster, and can be
// pushed ahead by tests so a trip of hours passes without waiting.
class GameClock {
 public:
  explicit GameClock(double speed = 1.0);
  int64_t now() const;
  void advance(int64_t game_seconds);
  double speed() const { return speed_; }
  // From now on game time is `unix_seconds()` plus what it leads by at this call (and what
  // advance adds): a test's program on a manual clock and the game then see the same time.
  void follow(std::function<int64_t()> unix_seconds);

 private:
  double speed_;
  double start_unix_;  // with its fraction, so that at speed 1 the game's second turns with the real one
  std::chrono::steady_clock::time_point start_steady_;
  std::atomic<int64_t> offset_{0};
  mutable std::mutex follow_mutex_;
  std::function<int64_t()> followed_;
};

}  // namespace sim
