/*
 * Builds the text of a JSON object member by member. The adders append name and value to members_
 * in call order and return the body for chaining, and text() puts the braces around. A number text
 * that is not valid JSON is left out and its name noted in refused_, so callers can tell an
 * incomplete body.
 */
#include "request_body.h"

#include <algorithm>

#include "core/json_text.h"

namespace railmate {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from `at`; true when there was at least one.
bool digits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at > start;
}

}  // namespace

// Follows the JSON number grammar: "-0.5e+3" passes; "", "+1", ".5" and "1." do not. "01" fails at
// the end, since a leading 0 must stand alone and the 1 is left over.
bool is_json_number(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!digits(text, at)) {
    return false;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits(text, at)) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits(text, at)) return false;
  }
  return at == text.size();
}

void RequestBody::begin_member(std::string_view name) {
  if (!members_.empty()) members_ += ',';
  append_json_string(members_, name);
  members_ += ':';
}

RequestBody& RequestBody::object(std::string_view name, const RequestBody& members) {
  begin_member(name);
  members_ += members.text();
  // Names refused in the nested object surface in the outer one.
  refused_.insert(refused_.end(), members.refused().begin(), members.refused().end());
  return *this;
}

RequestBody& RequestBody::string(std::string_view name, std::string_view value) {
  begin_member(name);
  append_json_string(members_, value);
  return *this;
}

RequestBody& RequestBody::number(std::string_view name, std::string_view value) {
  if (!is_json_number(value)) {
    refused_.emplace_back(name);
    return *this;
  }
  begin_member(name);
  members_ += value;
  return *this;
}

RequestBody& RequestBody::number(std::string_view name, int64_t value) {
  begin_member(name);
  members_ += std::to_string(value);
  return *this;
}

RequestBody& RequestBody::string_array(std::string_view name, const std::vector<std::string>& values) {
  begin_member(name);
  members_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) members_ += ',';
    append_json_string(members_, values[i]);
  }
  members_ += ']';
  return *this;
}

RequestBody& RequestBody::number_list(std::string_view name, std::string_view comma_separated) {
  // Checks every piece before writing, so one bad piece drops the whole member. The <= lets "5,"
  // reach its empty last piece and be refused; an empty list skips the loop and gives [].
  for (std::size_t start = 0; !comma_separated.empty() && start <= comma_separated.size();) {
    const std::size_t end = std::min(comma_separated.find(',', start), comma_separated.size());
    if (!is_json_number(comma_separated.substr(start, end - start))) {
      refused_.emplace_back(name);
      return *this;
    }
    start = end + 1;
  }
  begin_member(name);
  members_ += '[';
  members_ += comma_separated;
  members_ += ']';
  return *this;
}

std::string RequestBody::text() const { return "{" + members_ + "}"; }

}  // namespace railmate
