// How the demo program ends: through its closing sequence on SIGTERM, with windows as without,
// and never leaving its simulator behind, whatever way it ends.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace railmate {
namespace {

constexpr auto kLimit = std::chrono::seconds(20);

// The state letter of a process in /proc/PID/stat; nullopt once it is gone.
std::optional<char> process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const std::size_t after_name = line.rfind(')');
  if (after_name == std::string::npos || after_name + 2 >= line.size()) return std::nullopt;
  return line[after_name + 2];
}

// Whether the process of a /proc entry is a child of `parent` named `name`.
bool is_child_named(const std::filesystem::path& proc_entry, pid_t parent, const std::string& name) {
  std::ifstream stat(proc_entry / "stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) return false;
  if (line.substr(open + 1, close - open - 1) != name.substr(0, 15)) return false;
  return std::stol(line.substr(close + 4)) == parent;
}

// Polls until `parent` has a child process named `name`, for a limited time.
std::optional<pid_t> wait_for_child(pid_t parent, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string pid = entry.path().filename().string();
      if (pid.find_first_not_of("0123456789") == std::string::npos && is_child_named(entry.path(), parent, name)) {
        return static_cast<pid_t>(std::stol(pid));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// Polls until the process is gone or a zombie nobody reaped yet, for a limited time.
bool ends_soon(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::optional<char> state = process_state(pid);
    if (!state || *state == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(DemoProgramEnd, TheSimulatorEndsWithTheProgramHoweverItEnds) {
  struct Case {
    const char* what;
    QStringList arguments;
    int signal;
  };
  const Case cases[] = {
      {"headless, SIGTERM", {"--headless", "--demo", "--duration", "60"}, SIGTERM},
      {"headless, SIGKILL", {"--headless", "--demo", "--duration", "60"}, SIGKILL},
      {"windows, SIGTERM", {"--demo"}, SIGTERM},
      {"windows, SIGINT", {"--demo"}, SIGINT},
      {"windows, SIGKILL", {"--demo"}, SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) environment.remove(name);
    environment.insert("TMPDIR", dir.path());
    environment.insert("HOME", dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(RAILMATE_EXECUTABLE, c.arguments);
    ASSERT_TRUE(program.waitForStarted());
    const std::optional<pid_t> simulator = wait_for_child(static_cast<pid_t>(program.processId()), "railmate-sim");
    ASSERT_TRUE(simulator.has_value());
    // Headless, the signals are the run's once it logs; the windows take them from the start.
    if (c.arguments.contains("--headless")) {
      ASSERT_TRUE(program.waitForReadyRead(20'000));
    }
    ::kill(static_cast<pid_t>(program.processId()), c.signal);
    ASSERT_TRUE(program.waitForFinished(20'000));
    if (c.signal == SIGKILL) {
      EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    } else {
      // The closing sequence ran and ended the program as a normal end.
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(ends_soon(*simulator)) << "railmate-sim " << *simulator << " outlived the program";
  }
}

}  // namespace
}  // namespace railmate
