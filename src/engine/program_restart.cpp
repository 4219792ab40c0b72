/*
 * Waits out a growing pause, then starts this executable again, passing the length of the restart
 * series on in the child's environment. The constructor reads that count and notes the start time;
 * restart() turns the two into a pause, a new count and a call of the launcher.
 */
#include "program_restart.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>

namespace railmate {
namespace {

int restarts_from_environment() {
  bool ok = false;
  const int count = qEnvironmentVariableIntValue(kRestartCountVariable, &ok);
  return ok ? std::clamp(count, 0, 1000) : 0;
}

}  // namespace

int64_t restart_pause_us(int restarts_in_a_row) {
  int64_t pause = kFirstRestartPauseUs;
  // The doubling stops at the cap, so a large count cannot overflow: 0, 1, 5 and 6 restarts give
  // 5, 10, 160 and 300 s (320 cut to the cap).
  for (int i = 0; i < restarts_in_a_row && pause < kLongestRestartPauseUs; ++i) pause *= 2;
  return std::min(pause, kLongestRestartPauseUs);
}

bool launch_detached(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  return process.startDetached();
}

ProgramRestart::ProgramRestart(Clock& clock, ProgramLauncher launcher)
    : clock_(clock),
      launcher_(std::move(launcher)),
      restarts_in_a_row_(restarts_from_environment()),
      started_ms_(clock.now_ms()) {}

bool ProgramRestart::restart() {
  if (clock_.now_ms() - started_ms_ >= kSettledRunMs) restarts_in_a_row_ = 0;
  if (clock_.wait_us(restart_pause_us(restarts_in_a_row_)) == WaitResult::Stopped) return false;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kRestartCountVariable, QString::number(restarts_in_a_row_ + 1));
  // The first argument is the program's own name, which the launcher gets separately.
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  return launcher_(QCoreApplication::applicationFilePath(), arguments, environment);
}

}  // namespace railmate
