/*
 * Parses a posted body once and hands out its members by name. The typed getters go through
 * member(), which refuses a missing name, and then check the type, so both failures reach the
 * client as bad_request.
 */
#include "game/request_body.h"

namespace sim {

namespace {

Refusal bad(std::string_view what) { return {res::bad_request, "bad member " + std::string(what)}; }

}  // namespace

RequestBody RequestBody::parse(std::string_view text, std::vector<std::pair<std::string, std::string>> raw) {
  // With an error code, malformed text does not throw a Boost exception and ends in the same
  // Refusal as a valid non-object.
  boost::system::error_code error;
  auto value = boost::json::parse(text, error);
  if (error || !value.is_object()) throw Refusal{res::bad_request, "request body is not a JSON object"};
  return RequestBody(std::move(value.as_object()), std::move(raw));
}

// Searches only the texts given to parse(), so a member can exist in the object and still be
// missing here.
const std::string& RequestBody::raw(std::string_view name) const {
  for (const auto& [member, text] : raw_)
    if (member == name) return text;
  throw Refusal{res::bad_request, "missing member " + std::string(name)};
}

const boost::json::value& RequestBody::member(std::string_view name) const {
  auto found = object_.find(name);
  if (found == object_.end()) throw Refusal{res::bad_request, "missing member " + std::string(name)};
  return found->value();
}

std::string RequestBody::string(std::string_view name) const {
  const auto& value = member(name);
  if (!value.is_string()) throw bad(name);
  return std::string(value.get_string());
}

int64_t RequestBody::integer(std::string_view name) const { return integer_of(member(name), name); }

// The reference points into this body and must not outlive it.
const boost::json::array& RequestBody::array(std::string_view name) const {
  const auto& value = member(name);
  if (!value.is_array()) throw bad(name);
  return value.get_array();
}

const boost::json::object& RequestBody::object(std::string_view name) const {
  const auto& value = member(name);
  if (!value.is_object()) throw bad(name);
  return value.get_object();
}

int64_t integer_of(const boost::json::value& value, std::string_view what) {
  if (value.is_int64()) return value.get_int64();
  // Accepts an unsigned value only if it fits: 9223372036854775808 is refused, as are 1.0 and "1".
  if (value.is_uint64() && value.get_uint64() <= static_cast<uint64_t>(INT64_MAX))
    return static_cast<int64_t>(value.get_uint64());
  throw bad(what);
}

}  // namespace sim
