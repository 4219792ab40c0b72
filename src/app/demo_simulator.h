#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

// The simulator's public demo account; it exists only there.
inline constexpr const char* kDemoAccount = "10001";
inline constexpr const char* kDemoPassword = "railmate";

inline constexpr const char* kSimulatorProgram = "railmate-sim";

// How many demo accounts the simulator needs so that every account in `accounts` is one of them
// (10001, then 10003, 10004, …: 10002 is the simulator's picture-code account); at least one.
int demo_accounts_for(const std::vector<std::string>& accounts);

// The bundled game-server simulator as a child process on free loopback ports, with a fresh
// settings file pointing at it, so a user can try the program without risking an account. Stops
// the simulator and removes the file when destroyed.
class DemoSimulator {
 public:
  DemoSimulator() = default;
  ~DemoSimulator();
  DemoSimulator(const DemoSimulator&) = delete;
  DemoSimulator& operator=(const DemoSimulator&) = delete;

  // Starts the simulator found in `program_dir` with `accounts` demo accounts (10001, 10003,
  // 10004, …) and writes the settings file. False with `error` set when either fails.
  bool start(const std::filesystem::path& program_dir, int accounts, std::string& error);

  // Empty before start().
  std::filesystem::path settings_file() const;

 private:
  std::optional<QTemporaryDir> dir_;  // made by start(): a program that runs no demo makes no folder
  QProcess process_;
};

}  // namespace railmate
