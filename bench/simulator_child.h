#pragma once

// The simulator in a child process, so a benchmark's CPU and memory figures are the client's
// alone.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/account_login.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "login/login_flow.h"
#include "recorded_requests.h"
#include "simulator.h"

namespace railmate::bench {

namespace child_pipe {

// Child commands on the command pipe, each answered on the answer pipe.
constexpr char kClearRecorder = 'C';
constexpr char kDumpRequests = 'D';
constexpr char kCpuTime = 'U';  // the simulator's CPU time so far, in microseconds

// Makes the player of `qq` on the Qzone site, as its first start page does.
inline void make_player(sim::Simulator& simulator, const std::string& qq) {
  const sim::CredentialRegistry::Issued issued = simulator.credentials().issue(qq);
  sim::Request start_page;
  start_page.method = "GET";
  start_page.version = "HTTP/1.1";
  start_page.target = "/?openid=" + issued.openid + "&openkey=" + issued.openkey;
  simulator.qzone_game().handle(start_page, std::nullopt);
}

// The simulator's side: serves until the command pipe closes. The demo account's player is made
// before any client comes, as it is on the world that the bare client's requests replay on (the
// recording run made it there): a run then times the client and the serving, not the making of
// the world.
[[noreturn]] inline void run_simulator(const sim::WorldOptions& world, int commands, int answers) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world = world;
  sim::Simulator simulator(options);
  make_player(simulator, "10001");
  std::string hello;
  put_field(hello, simulator.config_section());
  write_all(answers, hello);
  char command = 0;
  while (::read(commands, &command, 1) == 1) {
    std::string answer;
    if (command == kClearRecorder) {
      simulator.main_server().recorder().clear();
    } else if (command == kDumpRequests) {
      std::vector<RecordedRequest> requests;
      for (const sim::Request& request : simulator.main_server().recorder().all()) {
        requests.push_back({request.method, request.target, request.header_lines(), request.body});
      }
      answer = requests_fields(requests);
    } else if (command == kCpuTime) {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      const auto us = [](const timeval& t) { return int64_t{t.tv_sec} * 1'000'000 + t.tv_usec; };
      put_field(answer, std::to_string(us(usage.ru_utime) + us(usage.ru_stime)));
    }
    put_field(answer, "ok");
    write_all(answers, answer);
  }
  simulator.stop();
  std::_Exit(0);
}

}  // namespace child_pipe

// Start it before any thread exists: the child is forked.
class SimulatorChild {
 public:
  bool start(const sim::WorldOptions& world) {
    int commands[2];
    int answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) return false;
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
    return pid_ > 0 && get_field(answers_, config_section_);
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
    write_all(commands_, std::string(1, child_pipe::kDumpRequests));
    std::vector<RecordedRequest> requests;
    if (!read_requests(answers_, requests)) requests.clear();
    std::string ok;
    get_field(answers_, ok);
    return requests;
  }

  // The simulator's CPU time so far (all its threads).
  double cpu_ms() {
    write_all(commands_, std::string(1, child_pipe::kCpuTime));
    std::string us, ok;
    get_field(answers_, us);
    get_field(answers_, ok);
    return static_cast<double>(std::stoll(us)) / 1000.0;
  }

 private:
  void command(char c) {
    write_all(commands_, std::string(1, c));
    std::string ok;
    get_field(answers_, ok);
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  std::string config_section_;
};

// The settings file of a run against the simulator: its [railmate] section.
inline std::string write_settings(const QTemporaryDir& dir, const std::string& config_section) {
  const std::string config_file = dir.filePath("train_config.ini").toStdString();
  std::ofstream(config_file, std::ios::trunc) << config_section;
  return config_file;
}

// The environment of a program run as a new user's: the demo password, and `state`, an empty
// folder, for the state a run writes (log file, statistics database).
inline std::vector<std::string> new_user_environment(const QTemporaryDir& state) {
  return {"RAILMATE_PASSWORD=railmate", "XDG_STATE_HOME=" + state.path().toStdString()};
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
