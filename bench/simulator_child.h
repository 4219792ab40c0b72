#pragma once

// The simulator in a child process, so a benchmark's CPU and memory figures are the client's
// alone, and the program's whole headless start in-process against it.

#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/account_login.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "headless_run.h"
#include "login/login_flow.h"
#include "simulator.h"
#include "terminal.h"

namespace railmate::bench {

namespace child_pipe {

// Child commands on the command pipe, each answered on the answer pipe.
constexpr char kClearRecorder = 'C';
constexpr char kDumpRequests = 'D';

inline void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

inline bool read_exactly(int fd, std::string& out, std::size_t size) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, out.data() + done, size - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Length-prefixed fields: 16 decimal digits, then the bytes.
inline void put_field(std::string& out, const std::string& field) {
  char size[17];
  std::snprintf(size, sizeof size, "%016zu", field.size());
  out += size;
  out += field;
}

inline bool get_field(int fd, std::string& field) {
  std::string size;
  if (!read_exactly(fd, size, 16)) return false;
  return read_exactly(fd, field, std::stoull(size));
}

// The simulator's side: serves until the command pipe closes.
[[noreturn]] inline void run_simulator(const sim::WorldOptions& world, int commands, int answers) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world = world;
  sim::Simulator simulator(options);
  std::string hello;
  put_field(hello, simulator.config_section());
  write_all(answers, hello);
  char command = 0;
  while (::read(commands, &command, 1) == 1) {
    std::string answer;
    if (command == kClearRecorder) {
      simulator.main_server().recorder().clear();
    } else if (command == kDumpRequests) {
      const std::vector<sim::Request> requests = simulator.main_server().recorder().all();
      put_field(answer, std::to_string(requests.size()));
      for (const sim::Request& request : requests) {
        put_field(answer, request.method);
        put_field(answer, request.target);
        put_field(answer, request.header_lines());
        put_field(answer, request.body);
      }
    }
    put_field(answer, "ok");
    write_all(answers, answer);
  }
  simulator.stop();
  std::_Exit(0);
}

}  // namespace child_pipe

struct RecordedRequest {
  std::string method;
  std::string target;
  std::string header_lines;
  std::string body;
};

// Start it before any thread exists: the child is forked.
class SimulatorChild {
 public:
  bool start(const sim::WorldOptions& world) {
    int commands[2];
    int answers[2];
    if (::pipe(commands) != 0 || ::pipe(answers) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(commands[1]);
      ::close(answers[0]);
      child_pipe::run_simulator(world, commands[0], answers[1]);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    commands_ = commands[1];
    answers_ = answers[0];
    return pid_ > 0 && child_pipe::get_field(answers_, config_section_);
  }
  ~SimulatorChild() {
    if (pid_ <= 0) return;
    ::close(commands_);
    ::waitpid(pid_, nullptr, 0);
  }

  const std::string& config_section() const { return config_section_; }

  // The base URL of the main port.
  std::string main_url() const {
    const std::string key = "\nqq_login=";
    const std::size_t at = config_section_.find(key);
    if (at == std::string::npos) return {};
    return config_section_.substr(at + key.size(), config_section_.find('\n', at + key.size()) - at - key.size());
  }

  void clear_recorder() { command(child_pipe::kClearRecorder); }

  std::vector<RecordedRequest> recorded() {
    using child_pipe::get_field;
    child_pipe::write_all(commands_, std::string(1, child_pipe::kDumpRequests));
    std::string count;
    std::vector<RecordedRequest> requests;
    if (!get_field(answers_, count)) return requests;
    requests.resize(std::stoull(count));
    for (RecordedRequest& request : requests) {
      get_field(answers_, request.method);
      get_field(answers_, request.target);
      get_field(answers_, request.header_lines);
      get_field(answers_, request.body);
    }
    std::string ok;
    get_field(answers_, ok);
    return requests;
  }

 private:
  void command(char c) {
    child_pipe::write_all(commands_, std::string(1, c));
    std::string ok;
    child_pipe::get_field(answers_, ok);
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  std::string config_section_;
};

class NoTerminal final : public Terminal {
 public:
  bool interactive() const override { return false; }
  std::optional<std::string> read_line(const std::string&, bool) override { return std::nullopt; }
};

// The settings file of a run against the simulator: its [railmate] section.
inline std::string write_settings(const QTemporaryDir& dir, const std::string& config_section) {
  const std::string config_file = dir.filePath("train_config.ini").toStdString();
  std::ofstream(config_file, std::ios::trunc) << config_section;
  return config_file;
}

// Hands each line written to it to `on_line`; a line ending with "开始挂机" (the hang-up started,
// the start sequence's last step) ends the run as Ctrl+C would.
class StartLines final : public std::streambuf {
 public:
  explicit StartLines(std::function<void(const std::string&)> on_line) : on_line_(std::move(on_line)) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return c;
    if (c != '\n') {
      line_ += static_cast<char>(c);
      return c;
    }
    on_line_(line_);
    if (line_.ends_with("开始挂机")) std::raise(SIGINT);
    line_.clear();
    return c;
  }

 private:
  std::function<void(const std::string&)> on_line_;
  std::string line_;
};

// The headless program's whole start (login, then the session start sequence up to the hang-up)
// with the demo account, ended once the hang-up has started; each log line goes to `on_line`.
// Returns its exit code.
inline int headless_start(
    const QTemporaryDir& dir, const std::string& config_section,
    std::function<void(const std::string&)> on_line = [](const std::string&) {}, bool route_management = true) {
  HeadlessOptions options;
  options.accounts = {"10001"};
  options.route_management = route_management;
  options.config_file = write_settings(dir, config_section);
  HeadlessEnvironment environment;
  environment.executable_dir = dir.path().toStdString();
  environment.hosts_file = dir.filePath("hosts").toStdString();
  environment.picture_dir = dir.path().toStdString();
  environment.password = "railmate";
  NoTerminal terminal;
  StartLines lines(std::move(on_line));
  std::ostream log(&lines);
  std::ostringstream err;
  const int code = run_headless(options, environment, terminal, log, err);
  if (code != 0) std::cerr << "headless start ended with " << code << ": " << err.str() << std::endl;
  return code;
}

// Logs the demo account into the Qzone site with a login of the engine and opens its session,
// as the login window would; nullptr when the login failed.
inline AccountSession* log_in_demo_account(Engine& engine) {
  const std::unique_ptr<AccountLogin> login = engine.begin_login();
  LoginFlow& flow = login->flow();
  flow.account = "10001";
  flow.password_box = "railmate";
  flow.set_site_qzone(true);
  flow.set_site_alumni(false);
  if (flow.press_login() != LoginFlow::Outcome::LoggedIn) return nullptr;
  return &engine.open_session(*login);
}

}  // namespace railmate::bench
