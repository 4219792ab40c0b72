#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "credentials.h"
#include "faults.h"
#include "game/game_server.h"
#include "http_server.h"
#include "qq/qq_site.h"
#include "refusal_record.h"

namespace sim {

inline constexpr uint16_t kDefaultMainPort = 17641;
inline constexpr uint16_t kDefaultAlumniPort = 17642;
inline constexpr const char* kDefaultSignalSalt = "Rm7kQ2vX9pL";
inline constexpr const char* kDefaultSignalMarker = "k8Lm3Np0Q";

// The game's requests are small: a body beyond a megabyte is refused rather than kept.
inline ServerLimits simulator_limits() {
  ServerLimits limits;
  limits.max_body = 1u << 20;
  return limits;
}

struct SimulatorOptions {
  uint16_t main_port = kDefaultMainPort;      // 0 picks a free port
  uint16_t alumni_port = kDefaultAlumniPort;  // 0 picks a free port
  WorldOptions world;                         // seed, scale and speed of both game sites
  QqSiteOptions qq;                           // QQ accounts, the maker's latest version
  GameSecrets secrets{kDefaultSignalSalt, kDefaultSignalMarker};
  std::vector<FaultRule> faults;
  ServerLimits limits = simulator_limits();
};

// The defaults with both ports picked free, for simulators inside tests and benchmarks.
SimulatorOptions options_on_free_ports();

// The whole remote side on loopback: the main port serves the QQ login side, application
// support, the maker's pages and the Qzone game site; the alumni port the alumni game site.
// Faults of the shared plan hit requests on both; POST/DELETE /__sim/fault controls it.
// Every request it refuses is recorded (GET /__sim/refusals); refusals still in the record when
// it is destroyed, unless a test said it provoked them, are left behind for the test main.
class Simulator {
 public:
  explicit Simulator(SimulatorOptions options = {});
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  std::string main_url() const;  // "http://127.0.0.1:PORT"
  std::string alumni_url() const;
  HttpServer& main_server();
  HttpServer& alumni_server();
  FaultPlan& faults();
  QqAccounts& qq_accounts();
  CredentialRegistry& credentials();
  GameServer& qzone_game();
  GameServer& alumni_game();
  RefusalRecord& refusals();

  // The [railmate] section that points the program at this simulator.
  std::string config_section() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
