/*
 * Derives game time from a steady clock scaled by the speed, or from a followed source, and adds
 * one shared offset to either.
 */
#include "game/game_clock.h"

#include <cmath>

namespace sim {

GameClock::GameClock(double speed)
    : speed_(speed > 0 ? speed : 1.0),
      start_unix_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()),
      start_steady_(std::chrono::steady_clock::now()) {}

int64_t GameClock::now() const {
  {
    std::lock_guard lock(follow_mutex_);
    if (followed_) return followed_() + offset_.load();
  }
  // Only the elapsed time is scaled: at speed 60, two real seconds move the game by 120.
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_steady_).count();
  return static_cast<int64_t>(std::floor(start_unix_ + real * speed_)) + offset_.load();
}

void GameClock::advance(int64_t game_seconds) { offset_ += game_seconds; }

void GameClock::follow(std::function<int64_t()> unix_seconds) {
  // Taken before the lock, because now() locks the same mutex. Earlier advances are part of the
  // lead: with the game at 1000 and the source at 400, the offset becomes 600.
  const int64_t lead = now() - unix_seconds();
  std::lock_guard lock(follow_mutex_);
  offset_ = lead;
  followed_ = std::move(unix_seconds);
}

}  // namespace sim
