/*
 * Reads values out of parsed JSON leniently. Each reader takes a pointer that may be null and
 * falls back to a null pointer, an empty text or 0, so json_member calls can be nested without
 * checks in between. Text comes out either raw or as JSON text built by json_text, and numbers are
 * read from those texts or cut down by the truncating functions.
 */
#include "json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "json_text.h"
#include "core/text.h"

namespace railmate {

namespace {

std::string string_content(const boost::json::value& value) {
  const auto& text = value.get_string();
  return std::string(text.data(), text.size());
}

}  // namespace

const boost::json::value* json_member(const boost::json::value* value, std::string_view name) {
  if (value == nullptr || !value->is_object()) return nullptr;
  return value->get_object().if_contains(boost::json::string_view(name.data(), name.size()));
}

std::string json_text_of(const boost::json::value* value) {
  return value == nullptr ? std::string() : json_text(*value);
}

std::string json_string(const boost::json::value* value) {
  if (value == nullptr || value->is_null() || value->is_object() || value->is_array()) return {};
  if (value->is_string()) return string_content(*value);
  return json_text(*value);
}

std::string json_string_or_text(const boost::json::value* value) {
  if (value == nullptr) return {};
  if (value->is_string()) return string_content(*value);
  return json_text(*value);
}

std::string json_unquoted(const boost::json::value* value) {
  // The JSON text of a string without its quotes is its escaped content.
  if (value == nullptr || !value->is_string()) return json_text_of(value);
  // Escapes stay in: a string holding a line feed gives a backslash and an n here, where
  // json_string gives the line feed itself.
  std::string out;
  const auto& text = value->get_string();
  append_json_string_content(out, std::string_view(text.data(), text.size()));
  return out;
}

int32_t json_int(const boost::json::value* value) {
  if (value == nullptr) return 0;
  if (value->is_string()) return text_to_int(string_content(*value));
  if (value->is_int64() || value->is_uint64() || value->is_double()) {
    // A double holds every 32-bit integer exactly, so the detour loses nothing in range; beyond it
    // the value saturates, 3000000000 giving 2147483647.
    return truncate_to_int32(value->to_number<double>());
  }
  return 0;
}

double json_number(const boost::json::value* value) { return text_to_number(json_unquoted(value)); }

int32_t truncate_to_int32(double number) {
  if (std::isnan(number)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  // Clamping comes before the cast because casting a double outside the target range is undefined.
  // Both limits are exact as doubles; -2.9 gives -2.
  return static_cast<int32_t>(std::clamp(number, kMin, kMax));
}

int64_t truncate_to_int64(double number) {
  if (std::isnan(number)) return 0;
  // 2^63 itself is beyond int64_t; -2^63 is its least value.
  constexpr double kBeyond = 0x1p63;
  // The greatest int64_t has no exact double and would round up to 2^63, so clamping against it
  // would let 2^63 through to an undefined cast.
  if (number >= kBeyond) return std::numeric_limits<int64_t>::max();
  if (number <= -kBeyond) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(number);
}

}  // namespace railmate
