#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

// Writes a game request body: one JSON object without blanks, members in the order added.
// String values are JSON-escaped (ordinary values come out byte for byte as given); a bare
// value that is not a JSON number is left out and its member name remembered, so nothing from
// outside can change the shape of the body.
class RequestBody {
 public:
  RequestBody& string(std::string_view name, std::string_view value);
  // A bare number given as text, e.g. an id from the game; left out unless it is a JSON number.
  RequestBody& number(std::string_view name, std::string_view value);
  RequestBody& number(std::string_view name, int64_t value);
  // An array of strings: "name":["a","b"].
  RequestBody& string_array(std::string_view name, const std::vector<std::string>& values);
  // An array of bare numbers given as one comma-separated text, e.g. "12,34"; left out unless
  // every element is a JSON number (an empty text gives []).
  RequestBody& number_list(std::string_view name, std::string_view comma_separated);
  // An object written by another body: "name":{...}; the members it refused count as refused here.
  RequestBody& object(std::string_view name, const RequestBody& members);

  // The object text, "{...}".
  std::string text() const;
  // Names of the members left out, in the order they were refused.
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  void begin_member(std::string_view name);

  std::string members_;
  std::vector<std::string> refused_;
};

// True when `text` is a JSON number (optional minus, digits without a leading zero, optional
// fraction and exponent).
bool is_json_number(std::string_view text);

}  // namespace railmate
