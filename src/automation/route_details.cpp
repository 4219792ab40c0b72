#include "route_details.h"

#include <boost/json/monotonic_resource.hpp>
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

// An oid read as a number, when it is a whole number: the key under which a detail is found.
std::optional<int64_t> oid_key(double oid) {
  const double whole = std::round(oid);
  if (std::abs(oid - whole) > kEpsilon) return std::nullopt;
  return static_cast<int64_t>(whole);
}

}  // namespace

std::string name_route_friends(const RouteNames& names, std::string text) {
  for (const Friend& record : names.friends.records()) replace_all(text, record.uid, "[" + record.qzonename + "]");
  replace_all(text, names.own_fbuid, "[" + names.own_name + "]");
  return text;
}

std::string route_names_of(std::string_view named_fbuids) {
  // Without the leading "[ " and quote and the closing quote and " ]".
  const std::string_view inner =
      named_fbuids.size() >= 6 ? named_fbuids.substr(3, named_fbuids.size() - 6) : std::string_view();
  constexpr std::string_view kSeparator = "\", \"";
  std::string names;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = inner.find(kSeparator, start);
    const std::string_view piece = inner.substr(start, end == std::string_view::npos ? end : end - start);
    if (start > 0) names += '-';
    if (text_to_number(piece) > kEpsilon) {
      names += "[未知]";
    } else {
      names += piece;
    }
    if (end == std::string_view::npos) break;
    start = end + kSeparator.size();
  }
  return names;
}

std::optional<std::vector<RouteDetail>> route_details_of_reply(std::string_view reply, const RouteNames& names) {
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  if (!document) return std::nullopt;
  const value* res = json_member(&*document, "res");
  if (res == nullptr || std::abs(json_number(res)) > kEpsilon) return std::nullopt;
  const value* detail = json_member(&*document, "detail");
  std::vector<RouteDetail> details;
  if (detail == nullptr || !detail->is_object()) return details;
  details.reserve(detail->get_object().size());
  // Each route's fbuids text is named on its own: ids are numbers, so no replacement can reach
  // across the brackets around it, and the result is what naming the whole text would give.
  for (const auto& route : detail->get_object()) {
    RouteDetail& out = details.emplace_back();
    out.oid = std::string(route.key());
    out.route_fbuids = json_text_of(json_member(&route.value(), "fbuids"));
    out.pending_player_id = json_text_of(json_member(&route.value(), "pending_player_id"));
    out.route_ids = json_text_of(json_member(&route.value(), "ids"));
    out.route_names = route_names_of(name_route_friends(names, out.route_fbuids));
    // Kept for the whole session, tens of thousands of them: no spare capacity.
    for (std::string* text : {&out.route_fbuids, &out.pending_player_id, &out.route_ids, &out.route_names}) {
      text->shrink_to_fit();
    }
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
    if (const auto key = oid_key(text_to_number(detail.oid))) by_oid[*key].details.push_back(&detail);
  }
  for (TrainRecord& train : trains) {
    const auto found = by_oid.find(train.oid);
    if (found == by_oid.end() || found->second.used == found->second.details.size()) continue;
    train.route = found->second.details[found->second.used++];
  }
}

}  // namespace railmate
