/*
 * Turns fault descriptions into checked rules and picks the rule that strikes a request.
 * parse_fault_rule splits a text such as "/x:delay=500:3", reads its numbers and leaves the range
 * checks to make_fault_rule. FaultPlan keeps rules in the order they were added, and take()
 * returns a copy of the first one that matches and passes its draw.
 */
#include "faults.h"

#include <charconv>

namespace sim {

namespace {

struct NamedKind {
  std::string_view name;
  FaultKind kind;
};

constexpr NamedKind kKindNames[] = {
    {"close", FaultKind::CloseWithoutReply},     {"delay", FaultKind::Delay},
    {"never", FaultKind::NeverAnswer},           {"500", FaultKind::Http500},
    {"error-res", FaultKind::ErrorRes},          {"expired", FaultKind::Expired},
    {"too-many", FaultKind::TooManyConnections}, {"blocked", FaultKind::BlockedAccount},
    {"malformed", FaultKind::MalformedJson},     {"oversized", FaultKind::OversizedJson},
};

constexpr int kDefaultDelayMs = 2000;

template <typename Number>
bool read_number(std::string_view text, Number& out) {
  // from_chars stops at the first character it cannot use, so comparing `end` with the end of the
  // text refuses "3x". An empty text gives an error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = text.find(separator);
    // With no separator left, `at` is npos and substr takes the whole rest, so "a:" gives "a" and
    // an empty part.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

bool is_transport_fault(FaultKind kind) {
  switch (kind) {
    case FaultKind::CloseWithoutReply:
    case FaultKind::Delay:
    case FaultKind::NeverAnswer:
    case FaultKind::Http500: return true;
    default: return false;
  }
}

std::optional<FaultKind> fault_kind_from_name(std::string_view name) {
  for (const auto& named : kKindNames)
    if (named.name == name) return named.kind;
  return std::nullopt;
}

std::string_view fault_kind_name(FaultKind kind) {
  for (const auto& named : kKindNames)
    if (named.kind == kind) return named.name;
  return {};
}

std::optional<FaultRule> make_fault_rule(std::string path_contains, std::string_view kind, int times,
                                         double probability) {
  FaultRule rule;
  rule.path_contains = std::move(path_contains);
  if (kind.starts_with("delay=")) {
    if (!read_number(kind.substr(6), rule.delay_ms) || rule.delay_ms < 0) return std::nullopt;
    kind = "delay";
  }
  auto named = fault_kind_from_name(kind);
  // The range test is negated so that NaN, which from_chars can read from text, is refused too.
  if (!named || times == 0 || times < -1 || !(probability >= 0.0 && probability <= 1.0)) return std::nullopt;
  rule.kind = *named;
  if (rule.kind == FaultKind::Delay && rule.delay_ms == 0) rule.delay_ms = kDefaultDelayMs;
  rule.times = times;
  rule.probability = probability;
  return rule;
}

std::optional<FaultRule> parse_fault_rule(std::string_view rule_text) {
  auto parts = split(rule_text, ':');
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  int times = 1;
  double probability = 1.0;
  if (parts.size() >= 3 && !read_number(parts[2], times)) return std::nullopt;
  if (parts.size() == 4 && !read_number(parts[3], probability)) return std::nullopt;
  return make_fault_rule(std::string(parts[0]), parts[1], times, probability);
}

FaultPlan::FaultPlan(uint64_t seed) : random_(seed) {}

void FaultPlan::add(FaultRule rule) {
  std::lock_guard lock(mutex_);
  rules_.push_back(std::move(rule));
}

void FaultPlan::clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::optional<FaultRule> FaultPlan::take(const std::string& target) {
  std::lock_guard lock(mutex_);
  for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
    if (rule->times == 0 || target.find(rule->path_contains) == std::string::npos) continue;
    // The draw lies in [0, 1), so probability 0 never hits. A rule with probability 1 draws
    // nothing and leaves the random sequence alone. A miss goes on to the next rule without using
    // up one of the `times`.
    if (rule->probability < 1.0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= rule->probability)
      continue;
    // Copied first because erase() destroys the rule; the copy still shows `times` as it was
    // before this hit.
    FaultRule hit = *rule;
    if (rule->times > 0 && --rule->times == 0) rules_.erase(rule);
    return hit;
  }
  return std::nullopt;
}

}  // namespace sim
