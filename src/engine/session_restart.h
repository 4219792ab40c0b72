#pragma once

#include <cstdint>

namespace railmate {

// The pause before a session restart: 5 s after a run that settled, doubling with every restart in
// a row up to 5 minutes, so a server that keeps failing is waited for instead of hammered.
inline constexpr int64_t kFirstRestartPauseUs = 5'000'000;
inline constexpr int64_t kLongestRestartPauseUs = 300'000'000;
// A session that ran at least this long ends the series: the next restart pauses the first pause.
inline constexpr int64_t kSettledRunMs = 600'000;

// The pause before a restart that follows `restarts_in_a_row` earlier ones.
int64_t restart_pause_us(int restarts_in_a_row);

// The restarts of one account's session in this run of the program.
class RestartSeries {
 public:
  // A session of the account started at `now_ms`.
  void session_started(int64_t now_ms) { started_ms_ = now_ms; }
  // The pause before restarting the session that started last, counting the restart.
  int64_t next_pause_us(int64_t now_ms);
  int total() const { return total_; }

 private:
  int64_t started_ms_ = 0;
  int in_a_row_ = 0;
  int total_ = 0;
};

}  // namespace railmate
