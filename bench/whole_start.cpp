// The whole headless start (login, then the session start sequence up to the hang-up) against the
// simulator's big world, beside a bare libcurl loop that sends the very requests the start sent,
// over one kept-alive connection. The ratio of the two is the transport's fixed cost. The simulator runs
// in a child process, so the CPU figures are the client's alone.
//
//   bench_whole_start [RUNS]   (default 5; the best run of each side is compared)

#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_cost.h"
#include "simulator_child.h"

namespace {

using namespace railmate::bench;

constexpr int kRouteTrains = 5000;
constexpr int kHouses = 999;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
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
  sim::WorldOptions world;
  world.route_trains = kRouteTrains;
  world.houses = kHouses;
  SimulatorChild simulator;  // forked before any thread exists
  if (!simulator.start(world)) {
    std::cerr << "cannot start the simulator" << std::endl;
    return 1;
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string base_url = simulator.main_url();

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
  // Threads left running by the start (an abandoned exchange, a worker) would bill the bare loop.
  const Cost idle = measure([] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
  std::cout << "CPU while idle for a second after the runs: " << idle.cpu_ms << " ms\n";
  std::cout << request_count << " requests, " << bytes / 1024 << " KiB of replies in the bare loop, " << kRouteTrains
            << " route trains\n"
            << "best headless start: " << best_start.wall_ms << " ms wall, " << best_start.cpu_ms << " ms CPU\n"
            << "best bare loop:      " << best_bare.wall_ms << " ms wall, " << best_bare.cpu_ms << " ms CPU\n"
            << "ratio: wall " << best_start.wall_ms / best_bare.wall_ms << "x, CPU "
            << best_start.cpu_ms / best_bare.cpu_ms << "x" << std::endl;
  return 0;
}
