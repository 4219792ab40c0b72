#pragma once

// The shipped program as a child process, watched from outside as a user would run it: its
// stdout lines as they come, the wall time since it was started, and at a chosen line its
// memory and, once it has been ended there, its CPU time over all its threads.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace railmate::bench {

// The program to measure: the build's own, or the one RAILMATE_BENCH_PROGRAM names.
inline std::string shipped_program() {
  const char* other = std::getenv("RAILMATE_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : RAILMATE_PROGRAM;
}

// A line of /proc/PID/status in MB: "VmRSS" (resident now) or "VmHWM" (resident at the peak).
inline double process_status_mb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return -1;
}

inline double cpu_ms_of(const rusage& usage) {
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What a run cost when it was ended at its marker line.
struct ProgramRun {
  double wall_ms = 0;  // from the start to the marker line
  double cpu_ms = 0;   // user and system time of every thread, up to the marker
  double peak_mb = 0;  // resident at the peak, up to the marker
};

class ProgramChild {
 public:
  using Clock = std::chrono::steady_clock;

  ProgramChild() = default;
  ProgramChild(const ProgramChild&) = delete;
  ProgramChild& operator=(const ProgramChild&) = delete;
  ~ProgramChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ != nullptr) std::fclose(out_);
  }

  // Starts `program` with `arguments`; `environment` entries ("NAME=value") come on top of ours.
  // Its stdout is read here; its stderr goes nowhere unless `keep_stderr`.
  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, bool keep_stderr = false) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    if (!keep_stderr) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    auto pointers = [](std::vector<std::string>& texts) {
      std::vector<char*> out;
      for (std::string& text : texts) out.push_back(text.data());
      out.push_back(nullptr);
      return out;
    };
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    started_ = Clock::now();
    const int failed = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    out_ = ::fdopen(pipe_ends[0], "r");
    if (failed != 0) pid_ = -1;
    return failed == 0 && out_ != nullptr;
  }

  double elapsed_ms() const { return std::chrono::duration<double, std::milli>(Clock::now() - started_).count(); }
  pid_t pid() const { return pid_; }

  // Reads stdout until a line ending with `marker`, handing each line to `on_line` first; then
  // freezes the program at once, takes its peak memory and ends it, so its CPU time is the
  // work up to the marker. nullopt when the program ended without the marker.
  std::optional<ProgramRun> run_to(const std::string& marker,
                                   const std::function<void(const std::string&)>& on_line = {}) {
    char* line = nullptr;
    std::size_t capacity = 0;
    std::optional<ProgramRun> run;
    for (ssize_t size; (size = ::getline(&line, &capacity, out_)) > 0;) {
      std::string text(line, static_cast<std::size_t>(size));
      if (text.ends_with('\n')) text.pop_back();
      if (on_line) on_line(text);
      if (!text.ends_with(marker)) continue;
      ::kill(pid_, SIGSTOP);
      run = ProgramRun{elapsed_ms(), 0, process_status_mb(pid_, "VmHWM")};
      break;
    }
    std::free(line);
    ::kill(pid_, SIGKILL);
    const rusage usage = reap(nullptr);
    if (run) run->cpu_ms = cpu_ms_of(usage);
    return run;
  }

  // Reads stdout to its end and waits for the program: its whole run; nullopt unless it exited
  // with 0.
  std::optional<ProgramRun> run_to_exit() {
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, out_) > 0) {}
    int status = 0;
    const rusage usage = reap(&status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return ProgramRun{elapsed_ms(), cpu_ms_of(usage), static_cast<double>(usage.ru_maxrss) / 1024.0};
  }

 private:
  rusage reap(int* status) {
    rusage usage{};
    int ignored = 0;
    ::wait4(pid_, status ? status : &ignored, 0, &usage);
    pid_ = -1;
    return usage;
  }

  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
  Clock::time_point started_;
};

}  // namespace railmate::bench
