/*
 * Turns JSON values into text of one fixed layout and parses text back into values. json_text
 * starts an empty string, and append_json_text recurses through arrays and objects, appending
 * everything to that one string. String values and member names share the same escaping, which
 * json_fields also uses without the quotes.
 */
#include "json_text.h"

#include <boost/json/parse.hpp>
#include <charconv>
#include <cmath>

namespace railmate {

namespace {

template <typename Number>
void append_number(std::string& out, Number number) {
  // The longest 64-bit integers take 20 characters, so to_chars cannot run out of room and its
  // error code is not checked.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

// Plain decimals where a script would write them (1e-7 up to 1e21), exponent form beyond, so
// integral values read back as integers.
void append_double(std::string& out, double number) {
  char buffer[64];
  const double magnitude = std::fabs(number);
  // Left to choose, to_chars takes the shorter form and would write 100000.0 as 1e+05; the fixed
  // format gives 100000.
  const bool plain = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
  auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed)
                      : std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

std::string_view view(boost::json::string_view text) { return std::string_view(text.data(), text.size()); }

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  append_json_string_content(out, text);
  out += '"';
}

void append_json_string_content(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Runs of characters that need no escape go in whole.
  std::size_t plain_from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there, count as below 0x20 and be escaped.
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
    // Flushes the run before the escaped character. For a"b the quote at index 1 flushes a,
    // plain_from becomes 2, and the append after the loop adds b.
    out.append(text.substr(plain_from, at - plain_from));
    plain_from = at + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
    }
  }
  // When the last character was escaped, plain_from equals the size, which substr accepts and
  // answers with an empty view.
  out.append(text.substr(plain_from));
}

void append_json_text(std::string& out, const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: out += "null"; break;
    case boost::json::kind::bool_: out += value.get_bool() ? "true" : "false"; break;
    case boost::json::kind::int64: append_number(out, value.get_int64()); break;
    case boost::json::kind::uint64: append_number(out, value.get_uint64()); break;
    case boost::json::kind::double_: append_double(out, value.get_double()); break;
    case boost::json::kind::string: append_json_string(out, view(value.get_string())); break;
    case boost::json::kind::array: {
      const auto& array = value.get_array();
      out += "[ ";
      for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ", ";
        append_json_text(out, array[i]);
      }
      // The opening part already ends in a blank, so an empty array closes without another one and
      // reads "[ ]". Objects below do the same.
      out += array.empty() ? "]" : " ]";
      break;
    }
    case boost::json::kind::object: {
      const auto& object = value.get_object();
      out += "{ ";
      bool first = true;
      for (const auto& member : object) {
        if (!first) out += ", ";
        first = false;
        append_json_string(out, view(member.key()));
        out += ": ";
        append_json_text(out, member.value());
      }
      out += object.empty() ? "}" : " }";
      break;
    }
  }
}

std::string json_text(const boost::json::value& value) {
  std::string out;
  append_json_text(out, value);
  return out;
}

std::optional<boost::json::value> parse_json(std::string_view text) { return parse_json(text, {}); }

// Failure comes back through `error` instead of a parse exception. The text must be one complete
// JSON value; anything but whitespace after it is an error too.
std::optional<boost::json::value> parse_json(std::string_view text, boost::json::storage_ptr storage) {
  boost::json::error_code error;
  boost::json::value value =
      boost::json::parse(boost::json::string_view(text.data(), text.size()), error, std::move(storage));
  if (error) return std::nullopt;
  return value;
}

}  // namespace railmate
