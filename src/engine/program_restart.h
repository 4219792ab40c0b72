#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace railmate {

class Clock;

// Restarts in a row are counted through the environment of the restarted program.
inline constexpr const char* kRestartCountVariable = "RAILMATE_RESTARTS";
// The pause before a restart: 5 s after a run that settled, doubling with every restart in a row
// up to 5 minutes, so a server that keeps failing makes the program wait instead of fork-bomb.
inline constexpr int64_t kFirstRestartPauseUs = 5'000'000;
inline constexpr int64_t kLongestRestartPauseUs = 300'000'000;
// A run at least this long ends the series: the next restart pauses the first pause again.
inline constexpr int64_t kSettledRunMs = 600'000;

// The pause before a restart that follows `restarts_in_a_row` earlier ones.
int64_t restart_pause_us(int restarts_in_a_row);

// Starts `program` with `arguments` (an argument vector, no shell) detached from this process.
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments,
                                           const QProcessEnvironment& environment)>;
bool launch_detached(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);

// Runs this program's own executable again with the same arguments, after the pause due.
class ProgramRestart {
 public:
  // The restarts in a row so far come from this process's environment; the run starts now.
  explicit ProgramRestart(Clock& clock, ProgramLauncher launcher = launch_detached);

  // Pauses (the event loop keeps running), then starts the new program. False when the stop
  // came during the pause or the program could not be started; the caller ends this one either
  // way.
  bool restart();

  int restarts_in_a_row() const { return restarts_in_a_row_; }

 private:
  Clock& clock_;
  ProgramLauncher launcher_;
  int restarts_in_a_row_;
  int64_t started_ms_;
};

}  // namespace railmate
