#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class FaultKind {
  // Transport faults, applied by the server core.
  CloseWithoutReply,
  Delay,  // the normal reply, after delay_ms
  NeverAnswer,
  Http500,
  // Game faults, applied by the game server in place of its normal reply.
  ErrorRes,            // {"res":<non-zero>,...}
  Expired,             // the session-expiry message
  TooManyConnections,  // the database error text
  BlockedAccount,      // MyDataList shows a platform entry with id 0
  MalformedJson,
  OversizedJson,
};
inline constexpr std::size_t kFaultKinds = static_cast<std::size_t>(FaultKind::OversizedJson) + 1;

bool is_transport_fault(FaultKind kind);

// Short names for the command line and the control path: "close", "delay", "never", "500",
// "error-res", "expired", "too-many", "blocked", "malformed", "oversized".
std::optional<FaultKind> fault_kind_from_name(std::string_view name);
std::string_view fault_kind_name(FaultKind kind);

struct FaultRule {
  std::string path_contains;  // matched against the request target; empty matches every request
  FaultKind kind = FaultKind::Http500;
  int times = 1;             // how many requests it hits; -1 = no limit
  double probability = 1.0;  // chance that a matching request is hit
  int delay_ms = 0;          // for Delay
};

// Faults provoked from tests (library API) or from the command line / control path.
// A checked rule; `kind` is a short name or "delay=MS". nullopt when a value is out of range.
std::optional<FaultRule> make_fault_rule(std::string path_contains, std::string_view kind, int times = 1,
                                         double probability = 1.0);
// "PATH:KIND[:TIMES[:PROB]]"; nullopt when malformed.
std::optional<FaultRule> parse_fault_rule(std::string_view rule_text);

class FaultPlan {
 public:
  explicit FaultPlan(uint64_t seed = 1);
  void add(FaultRule rule);
  void clear();
  // The fault that hits this request, if any (consumes one of its `times`).
  std::optional<FaultRule> take(const std::string& target);

 private:
  std::mutex mutex_;
  std::vector<FaultRule> rules_;
  std::mt19937_64 random_;
};

}  // namespace sim
