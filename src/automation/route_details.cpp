#include "route_details.h"

#include <boost/json/monotonic_resource.hpp>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/text.h"
#include "core/json_fields.h"
#include "core/json_text.h"

namespace railmate {

namespace {

using boost::json::value;

constexpr double kEpsilon = 0.0000001;

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
    if (out.empty()) out.reserve(text.size() + to.size());
    out.append(text, start, found - start).append(to);
    start = found + from.size();
  }
  if (start == 0) return;
  out.append(text, start);
  text = std::move(out);
}

constexpr std::string_view kNameSeparator = "\", \"";
constexpr std::size_t kMostDigits = 19;  // fits a uint64_t

// A text of decimal digits read as a number; nullopt for anything else or one too long.
std::optional<uint64_t> digits_value(std::string_view text) {
  if (text.size() > kMostDigits) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// An oid read as a number, when it is a whole number within 64 bits: the key under which a
// detail is found.
std::optional<int64_t> oid_key(double oid) {
  const double whole = std::round(oid);
  if (!(std::abs(oid - whole) <= kEpsilon) || !(std::abs(whole) < 0x1p63)) return std::nullopt;
  return static_cast<int64_t>(whole);
}

}  // namespace

RouteNamer::RouteNamer(const FriendList& friends, std::string own_fbuid, std::string own_name)
    : friends_(friends), own_fbuid_(std::move(own_fbuid)), own_name_(std::move(own_name)) {
  bool all_digits = true;
  auto add = [&](const std::string& id, const std::string& name) {
    if (id.empty()) return;  // replaces nothing
    const std::optional<uint64_t> value = digits_value(id);
    if (!value) {
      all_digits = false;
      return;
    }
    // A later entry with the same id finds nothing left to replace.
    if (!by_id_.try_emplace(DigitKey{*value, id.size()}, static_cast<int>(bracketed_.size())).second) return;
    bracketed_.push_back("[" + name + "]");
    if (std::find(id_lengths_.begin(), id_lengths_.end(), id.size()) == id_lengths_.end()) {
      id_lengths_.push_back(id.size());
    }
  };
  for (const Friend& record : friends_.records()) add(record.uid, record.qzonename);
  add(own_fbuid_, own_name_);
  by_lookup_ = all_digits && lookups_match_replacing();
}

int RouteNamer::entry_of(std::string_view text) const {
  const std::optional<uint64_t> value = digits_value(text);
  if (!value) return -1;
  const auto found = by_id_.find(DigitKey{*value, text.size()});
  return found == by_id_.end() ? -1 : found->second;
}

bool RouteNamer::holds_an_id(std::string_view text) const {
  for (const std::size_t length : id_lengths_) {
    for (std::size_t start = 0; length < text.size() && start + length <= text.size(); ++start) {
      if (entry_of(text.substr(start, length)) >= 0) return true;
    }
  }
  return false;
}

// Replacing text in order changes an id only into its own name when no id lies inside another
// and no name holds an id or the separator of the names.
bool RouteNamer::lookups_match_replacing() const {
  for (const Friend& record : friends_.records()) {
    if (holds_an_id(record.uid)) return false;
  }
  if (holds_an_id(own_fbuid_)) return false;
  return std::none_of(bracketed_.begin(), bracketed_.end(), [this](const std::string& name) {
    return holds_an_id(name) || name.find(kNameSeparator) != std::string::npos;
  });
}

std::string RouteNamer::name_route_friends(std::string text) const {
  for (const Friend& record : friends_.records()) replace_all(text, record.uid, "[" + record.qzonename + "]");
  replace_all(text, own_fbuid_, "[" + own_name_ + "]");
  return text;
}

std::string RouteNamer::route_names(const boost::json::value* fbuids) const {
  auto by_replacing = [&] { return route_names_of(name_route_friends(json_text_of(fbuids))); };
  // Ids that are texts of digits: the JSON text is "[ \"id\", \"id\" ]", naming stays inside each.
  if (!by_lookup_ || fbuids == nullptr || !fbuids->is_array()) return by_replacing();
  const boost::json::array& ids = fbuids->get_array();
  const auto digits = [](const value& id) { return id.is_string() && digits_value(id.get_string()).has_value(); };
  if (!std::all_of(ids.begin(), ids.end(), digits)) return by_replacing();
  std::string names;
  for (const value& id : ids) {
    if (&id != ids.begin()) names += '-';
    const std::string_view text = id.get_string();
    if (const int entry = entry_of(text); entry >= 0) {
      names += bracketed_[entry];
    } else if (holds_an_id(text)) {
      return by_replacing();
    } else {
      names += text_to_number(text) > kEpsilon ? std::string_view("[未知]") : text;
    }
  }
  return names;
}

std::string route_names_of(std::string_view named_fbuids) {
  // Without the leading "[ " and quote and the closing quote and " ]".
  const std::string_view inner =
      named_fbuids.size() >= 6 ? named_fbuids.substr(3, named_fbuids.size() - 6) : std::string_view();
  std::string names;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = inner.find(kNameSeparator, start);
    const std::string_view piece = inner.substr(start, end == std::string_view::npos ? end : end - start);
    if (start > 0) names += '-';
    if (text_to_number(piece) > kEpsilon) {
      names += "[未知]";
    } else {
      names += piece;
    }
    if (end == std::string_view::npos) break;
    start = end + kNameSeparator.size();
  }
  return names;
}

std::optional<std::vector<RouteDetail>> route_details_of_reply(std::string_view reply, const RouteNamer& namer) {
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  if (!document) return std::nullopt;
  const value* res = json_member(&*document, "res");
  if (res == nullptr || std::abs(json_number(res)) > kEpsilon) return std::nullopt;
  const value* detail = json_member(&*document, "detail");
  std::vector<RouteDetail> details;
  if (detail == nullptr || !detail->is_object()) return details;
  details.reserve(detail->get_object().size());
  // Each route's fbuids are named on their own: ids are numbers, so no replacement can reach
  // across the brackets around them, and the result is what naming the whole text would give.
  for (const auto& route : detail->get_object()) {
    details.emplace_back(route.key(), json_text_of(json_member(&route.value(), "fbuids")),
                         json_text_of(json_member(&route.value(), "pending_player_id")),
                         json_text_of(json_member(&route.value(), "ids")),
                         namer.route_names(json_member(&route.value(), "fbuids")));
  }
  return details;
}

void apply_route_details(std::vector<TrainRecord>& trains, const std::vector<RouteDetail>& details) {
  // The details of each oid in reply order, with how many have been handed out.
  struct Queue {
    std::vector<const RouteDetail*> details;
    std::size_t used = 0;
  };
  std::unordered_map<int64_t, Queue> by_oid;
  by_oid.reserve(details.size());
  for (const RouteDetail& detail : details) {
    if (const auto key = oid_key(text_to_number(detail.oid()))) by_oid[*key].details.push_back(&detail);
  }
  for (TrainRecord& train : trains) {
    const auto found = by_oid.find(train.oid);
    if (found == by_oid.end() || found->second.used == found->second.details.size()) continue;
    train.route = found->second.details[found->second.used++];
  }
}

}  // namespace railmate
