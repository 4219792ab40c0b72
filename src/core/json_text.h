#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace railmate {

// The JSON text of a value as the program stores and later cuts it: strings keep their quotes
// (with " \ and control characters escaped, other characters as UTF-8), integers in decimal,
// other numbers in their shortest round-trip form (plain decimals from 1e-7 up to 1e21),
// arrays as "[ a, b ]" and "[ ]", objects as "{ "k": v, "k2": v2 }" and "{ }", and the words
// true, false and null.
std::string json_text(const boost::json::value& value);

// Appends the same text to `out`.
void append_json_text(std::string& out, const boost::json::value& value);

// Appends `text` as a JSON string: in quotes, with " \ and control characters escaped.
void append_json_string(std::string& out, std::string_view text);
// The same without the quotes.
void append_json_string_content(std::string& out, std::string_view text);

// The reply parsed as JSON with its memory taken from `storage` (which must outlive the value),
// or nullopt when it is empty or not JSON.
std::optional<boost::json::value> parse_json(std::string_view text, boost::json::storage_ptr storage);

// The reply parsed as JSON, or nullopt when it is empty or not JSON.
std::optional<boost::json::value> parse_json(std::string_view text);

}  // namespace railmate
