#include "demo_simulator.h"

#include <QDeadlineTimer>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>

namespace railmate {
namespace {

constexpr int kStartLimitMs = 10'000;
constexpr int kStopLimitMs = 3'000;

// The simulator announces its configuration section and ends it with this key.
constexpr const char* kSectionHeader = "[railmate]";
constexpr const char* kLastSectionKey = "signal_marker=";

}  // namespace

int demo_accounts_for(const std::vector<std::string>& accounts) {
  constexpr int64_t kFirst = 10001;
  int needed = std::max<int>(1, static_cast<int>(accounts.size()));
  for (const std::string& account : accounts) {
    int64_t qq = 0;
    const auto [end, error] = std::from_chars(account.data(), account.data() + account.size(), qq);
    if (error != std::errc() || qq < kFirst || qq - kFirst > 1000) continue;
    // Past 10001 the offset equals the count, because 10002 is skipped: 10004 gives 3, for 10001,
    // 10003 and 10004.
    needed = std::max<int>(needed, qq == kFirst ? 1 : static_cast<int>(qq - kFirst));
  }
  return needed;
}

DemoSimulator::~DemoSimulator() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(kStopLimitMs)) {
    process_.kill();
    process_.waitForFinished(kStopLimitMs);
  }
}

std::filesystem::path DemoSimulator::settings_file() const {
  if (!dir_) return {};
  return dir_->filePath("train_config.ini").toStdString();
}

bool DemoSimulator::start(const std::filesystem::path& program_dir, int accounts, std::string& error) {
  dir_.emplace();
  if (!dir_->isValid()) {
    error = "cannot make a temporary folder";
    return false;
  }
  const std::filesystem::path settings_file = this->settings_file();
  const std::filesystem::path program = program_dir / kSimulatorProgram;
  QStringList arguments{"--port", "0", "--alumni-port", "0"};
  if (accounts > 1) arguments << "--accounts" << QString::number(accounts);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The simulator ends with the program, however the program ends, even killed outright.
  const pid_t parent = ::getpid();
  process_.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);  // the program had already ended
  });
  process_.start(QString::fromStdString(program.string()), arguments);
  if (!process_.waitForStarted(kStartLimitMs)) {
    error = "cannot start the simulator " + program.string() + ": " + process_.errorString().toStdString();
    return false;
  }

  std::string section;
  const QDeadlineTimer deadline(kStartLimitMs);
  while (!deadline.hasExpired()) {
    if (!process_.canReadLine() && !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    while (process_.canReadLine()) {
      const std::string line = process_.readLine().trimmed().toStdString();
      if (line == kSectionHeader) section.clear();
      section += line + "\n";
      if (line.rfind(kLastSectionKey, 0) == 0 && section.rfind(kSectionHeader, 0) == 0) {
        std::ofstream file(settings_file);
        file << section;
        if (file.flush()) return true;
        error = "cannot write the demo settings file " + settings_file.string();
        return false;
      }
    }
  }
  error = "the simulator " + program.string() + " did not announce its configuration";
  return false;
}

}  // namespace railmate
