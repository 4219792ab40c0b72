/*
 * Works out the growing pause between restarts of one account's session.
 */
#include "session_restart.h"

#include <algorithm>

namespace railmate {

int64_t restart_pause_us(int restarts_in_a_row) {
  int64_t pause = kFirstRestartPauseUs;
  for (int i = 0; i < restarts_in_a_row && pause < kLongestRestartPauseUs; ++i) pause *= 2;
  return std::min(pause, kLongestRestartPauseUs);
}

int64_t RestartSeries::next_pause_us(int64_t now_ms) {
  if (now_ms - started_ms_ >= kSettledRunMs) in_a_row_ = 0;
  // Taken before the count goes up: the first restart waits 5 s, the second 10 s.
  const int64_t pause = restart_pause_us(in_a_row_);
  ++in_a_row_;
  ++total_;
  return pause;
}

}  // namespace railmate
