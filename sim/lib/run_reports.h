#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "faults.h"
#include "http_server.h"

namespace sim {

// How often each fault kind has hit a request since the start.
class FaultTally {
 public:
  void count(FaultKind kind);
  // {"close":N,"delay":N,...}, every kind listed.
  std::string json() const;

 private:
  std::array<std::atomic<long long>, kFaultKinds> counts_{};
};

// Read-only reports for scripts that watch a long run (loopback only):
//   GET /__sim/faults    the fault tally
//   GET /__sim/requests  the requests the recorder still holds (method, target, headers, body),
//                        from which a secrets sweep learns what the run was handed
// nullopt for any other request, which the control path then answers.
std::optional<Response> run_report(const Request& request, const FaultTally& tally, const Recorder& recorder);

}  // namespace sim
