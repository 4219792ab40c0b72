#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

// Ways of taking a member of a game reply. A null pointer stands for a missing member.

// The member `name` of an object, or nullptr when `value` is no object or lacks it.
const boost::json::value* json_member(const boost::json::value* value, std::string_view name);

// Its JSON text (see json_text); empty when missing.
std::string json_text_of(const boost::json::value* value);

// The content of a string; any other scalar as its JSON text; missing, null, an object or an
// array as the empty text.
std::string json_string(const boost::json::value* value);

// The content of a string; anything else as its JSON text; missing as the empty text.
std::string json_string_or_text(const boost::json::value* value);

// The JSON text with one pair of surrounding quotes removed: the "text" reading of the
// player data.
std::string json_unquoted(const boost::json::value* value);

// A number unchanged (truncated), a string read as a decimal integer; else 0.
int32_t json_int(const boost::json::value* value);

// The unquoted text read as a decimal number; 0 when there is none.
double json_number(const boost::json::value* value);

// One record made by `make` from each element of `array`, in order; none when it is null.
template <typename Record, typename Make>
std::vector<Record> records_of(const boost::json::array* array, Make make) {
  std::vector<Record> records;
  if (array == nullptr) return records;
  records.reserve(array->size());
  for (const boost::json::value& element : *array) records.push_back(make(element));
  return records;
}

// A number truncated to 32 bits, saturating at the ends; NaN gives 0.
int32_t truncate_to_int32(double number);

// A number truncated to 64 bits, saturating at the ends (infinities too); NaN gives 0.
int64_t truncate_to_int64(double number);

}  // namespace railmate
