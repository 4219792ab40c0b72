#pragma once

#include <QProcess>

#include <filesystem>
#include <string>

namespace railmate {

// The simulator's public demo account; it exists only there.
inline constexpr const char* kDemoAccount = "10001";
inline constexpr const char* kDemoPassword = "railmate";

inline constexpr const char* kSimulatorProgram = "railmate-sim";

// The bundled game-server simulator as a child process on free loopback ports, so a user can try
// the program without risking an account. Stops the simulator when destroyed.
class DemoSimulator {
 public:
  DemoSimulator() = default;
  ~DemoSimulator();
  DemoSimulator(const DemoSimulator&) = delete;
  DemoSimulator& operator=(const DemoSimulator&) = delete;

  // Starts the simulator found in `program_dir` and writes a settings file pointing at it to
  // `settings_file`. False with `error` set when either fails.
  bool start(const std::filesystem::path& program_dir, const std::filesystem::path& settings_file, std::string& error);

 private:
  QProcess process_;
};

}  // namespace railmate
