// The whole headless start (login, credentials, definitions, player data) against the simulator's
// big world, beside a bare libcurl loop that sends the very requests the start sent, over one
// kept-alive connection. The ratio of the two is the transport's fixed cost. The simulator runs
// in a child process, so the CPU figures are the client's alone.
//
//   bench_whole_start [RUNS]   (default 5; the best run of each side is compared)

#include <curl/curl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "simulator.h"
#include "terminal.h"

namespace {

constexpr int kRouteTrains = 5000;
constexpr int kHouses = 999;

// Child commands on the command pipe, each answered on the answer pipe.
constexpr char kClearRecorder = 'C';
constexpr char kDumpRequests = 'D';

struct RecordedRequest {
  std::string method;
  std::string target;
  std::string header_lines;
  std::string body;
};

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

bool read_exactly(int fd, std::string& out, std::size_t size) {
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
void put_field(std::string& out, const std::string& field) {
  char size[17];
  std::snprintf(size, sizeof size, "%016zu", field.size());
  out += size;
  out += field;
}

bool get_field(int fd, std::string& field) {
  std::string size;
  if (!read_exactly(fd, size, 16)) return false;
  return read_exactly(fd, field, std::stoull(size));
}

// The simulator's side: serves until the command pipe closes.
[[noreturn]] void run_simulator_child(int commands, int answers) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world.route_trains = kRouteTrains;
  options.world.houses = kHouses;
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

class SimulatorChild {
 public:
  bool start() {
    int commands[2];
    int answers[2];
    if (::pipe(commands) != 0 || ::pipe(answers) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(commands[1]);
      ::close(answers[0]);
      run_simulator_child(commands[0], answers[1]);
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

  void clear_recorder() { command(kClearRecorder); }

  std::vector<RecordedRequest> recorded() {
    write_all(commands_, std::string(1, kDumpRequests));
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
    write_all(commands_, std::string(1, c));
    std::string ok;
    get_field(answers_, ok);
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  std::string config_section_;
};

struct Cost {
  double wall_ms = 0;
  double cpu_ms = 0;
};

double process_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

template <typename Work>
Cost measure(Work work) {
  const double cpu_before = process_cpu_ms();
  const auto wall_before = std::chrono::steady_clock::now();
  work();
  const auto wall = std::chrono::steady_clock::now() - wall_before;
  return Cost{std::chrono::duration<double, std::milli>(wall).count(), process_cpu_ms() - cpu_before};
}

class NoTerminal final : public railmate::Terminal {
 public:
  bool interactive() const override { return false; }
  std::optional<std::string> read_line(const std::string&, bool) override { return std::nullopt; }
};

int headless_start(const QTemporaryDir& dir, const std::string& config_section) {
  const std::string config_file = dir.filePath("train_config.ini").toStdString();
  std::ofstream(config_file, std::ios::trunc) << config_section;
  railmate::HeadlessOptions options;
  options.qq = "10001";
  options.config_file = config_file;
  railmate::HeadlessEnvironment environment;
  environment.executable_dir = dir.path().toStdString();
  environment.hosts_file = dir.filePath("hosts").toStdString();
  environment.picture_dir = dir.path().toStdString();
  environment.password = "railmate";
  NoTerminal terminal;
  std::ostringstream out;
  std::ostringstream err;
  const int code = railmate::run_headless(options, environment, terminal, out, err);
  if (code != 0) std::cerr << "headless start ended with " << code << ": " << err.str() << std::endl;
  return code;
}

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// The base URL of the main port, from the configuration section.
std::string main_base_url(const std::string& config_section) {
  const std::string key = "\nqq_login=";
  const std::size_t at = config_section.find(key);
  if (at == std::string::npos) return {};
  return config_section.substr(at + key.size(), config_section.find('\n', at + key.size()) - at - key.size());
}

std::string between(const std::string& text, const std::string& left, const std::string& right) {
  const std::size_t start = text.find(left);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(right, start + left.size());
  return end == std::string::npos ? std::string() : text.substr(start + left.size(), end - start - left.size());
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The replayed credential request hands out new game credentials and withdraws the recorded
// ones, so later requests carry the new ones instead, as the program's own would.
struct Credentials {
  std::string openid, openkey, fbtok;
};

Credentials recorded_credentials(const std::vector<RecordedRequest>& requests) {
  Credentials old;
  for (const RecordedRequest& request : requests) {
    if (request.target.starts_with("/?openid=")) {
      old.openid = between(request.target, "openid=", "&");
      old.openkey = between(request.target + "&", "openkey=", "&");
    }
    if (request.target.starts_with("/traindb/MyDataList")) old.fbtok = between(request.body, "\"fbtok\":\"", "\"");
  }
  return old;
}

// Sends every request as recorded, the Host and framing fields left to libcurl; returns the
// bytes received.
std::size_t bare_loop(const std::string& base_url, const std::vector<RecordedRequest>& recorded) {
  const Credentials old = recorded_credentials(recorded);
  Credentials now = old;
  std::vector<RecordedRequest> requests = recorded;
  CURL* curl = curl_easy_init();
  std::size_t received = 0;
  std::string body;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  for (RecordedRequest& request : requests) {
    for (std::string* text : {&request.target, &request.body, &request.header_lines}) {
      replace_all(*text, old.openid, now.openid);
      replace_all(*text, old.openkey, now.openkey);
      replace_all(*text, old.fbtok, now.fbtok);
    }
    curl_slist* headers = nullptr;
    std::istringstream lines(request.header_lines);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string name = line.substr(0, line.find(':'));
      if (name == "Host" || name == "Content-Length" || name == "Connection" || line.empty()) continue;
      headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, (base_url + request.target).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    body.clear();
    curl_easy_perform(curl);
    received += body.size();
    if (request.target.starts_with("/cgi-bin/appstage/userapp_getopeninfo.cgi")) {
      now.openid = between(body, "\"openid\":\"", "\"");
      now.openkey = between(body, "\"openkey\":\"", "\"");
    } else if (request.target.starts_with("/?openid=")) {
      now.fbtok = between(body, "access_token=", "&");
      replace_all(now.fbtok, "%7C", "|");
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
  }
  curl_easy_cleanup(curl);
  return received;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  SimulatorChild simulator;  // forked before any thread exists
  if (!simulator.start()) {
    std::cerr << "cannot start the simulator" << std::endl;
    return 1;
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string base_url = main_base_url(simulator.config_section());

  Cost best_start{1e300, 1e300};
  Cost best_bare{1e300, 1e300};
  std::size_t request_count = 0;
  std::size_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    simulator.clear_recorder();
    int code = 0;
    const Cost start = measure([&] { code = headless_start(dir, simulator.config_section()); });
    if (code != 0) return 1;
    const std::vector<RecordedRequest> requests = simulator.recorded();
    const Cost bare = measure([&] { bytes = bare_loop(base_url, requests); });
    request_count = requests.size();
    std::cout << "run " << run + 1 << ": start " << start.wall_ms << " ms wall, " << start.cpu_ms << " ms CPU; bare "
              << bare.wall_ms << " ms wall, " << bare.cpu_ms << " ms CPU" << std::endl;
    best_start = {std::min(best_start.wall_ms, start.wall_ms), std::min(best_start.cpu_ms, start.cpu_ms)};
    best_bare = {std::min(best_bare.wall_ms, bare.wall_ms), std::min(best_bare.cpu_ms, bare.cpu_ms)};
  }
  std::cout << request_count << " requests, " << bytes / 1024 << " KiB of replies in the bare loop, " << kRouteTrains
            << " route trains\n"
            << "best headless start: " << best_start.wall_ms << " ms wall, " << best_start.cpu_ms << " ms CPU\n"
            << "best bare loop:      " << best_bare.wall_ms << " ms wall, " << best_bare.cpu_ms << " ms CPU\n"
            << "ratio: wall " << best_start.wall_ms / best_bare.wall_ms << "x, CPU "
            << best_start.cpu_ms / best_bare.cpu_ms << "x" << std::endl;
  return 0;
}
