/*
 * Turns a Boost.JSON tree into compact text by walking it recursively and appending to one string.
 * Strings, including member names, go through append_game_string, which copies plain runs whole
 * and escapes the rest. Numbers are written by std::to_chars, so the result does not depend on the
 * locale.
 */
#include "game/game_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace sim {

namespace {

void append_hex4(std::string& out, unsigned code) {
  static const char digits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 15];
}

// Decodes one UTF-8 sequence at `i`; invalid bytes come out as U+FFFD, one byte each.
unsigned next_code_point(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned first = byte(i);
  // The lead byte gives the length. Length 1 means a stray continuation byte here, as the caller
  // passes only bytes from 0x80 up.
  int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text is treated as invalid, which also keeps the reads
  // below inside it.
  if (length == 1 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte, and each further byte adds six: C3 A9 gives 3, then 3
  // * 64 + 0x29 = 0xE9.
  unsigned code = first & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return code;
}

bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

void append_game_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = i;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      unsigned code = next_code_point(text, i);
      if (code > 0xFFFF) {
        code -= 0x10000;
        append_hex4(out, 0xD800 + (code >> 10));
        append_hex4(out, 0xDC00 + (code & 0x3FF));
      } else {
        append_hex4(out, code);
      }
      // next_code_point has already moved i, so the step below must be skipped.
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: append_hex4(out, c);
    }
  }
  out += '"';
}

namespace {

template <typename Number>
void append_number(std::string& out, Number number) {
  char buffer[32];
  // to_chars writes no terminating null; result.ptr marks the end of the text.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

void append_double(std::string& out, double number) {
  // Whole doubles are written as integers, so 3.0 becomes 3 and 2.5 stays 2.5. Below 9e15 the cast
  // to int64_t is exact. Infinity and NaN have no JSON form and become null.
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9e15)
    append_number(out, static_cast<int64_t>(number));
  else if (std::isfinite(number))
    append_number(out, number);
  else
    out += "null";
}

}  // namespace

void append_game_json(std::string& out, const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: out += "null"; break;
    case boost::json::kind::bool_: out += value.get_bool() ? "true" : "false"; break;
    case boost::json::kind::int64: append_number(out, value.get_int64()); break;
    case boost::json::kind::uint64: append_number(out, value.get_uint64()); break;
    case boost::json::kind::double_: append_double(out, value.get_double()); break;
    case boost::json::kind::string: append_game_string(out, value.get_string()); break;
    case boost::json::kind::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_array()) {
        if (!first) out += ',';
        first = false;
        append_game_json(out, element);
      }
      out += ']';
      break;
    }
    case boost::json::kind::object: {
      out += '{';
      bool first = true;
      for (const auto& member : value.get_object()) {
        if (!first) out += ',';
        first = false;
        append_game_string(out, member.key());
        out += ':';
        append_game_json(out, member.value());
      }
      out += '}';
      break;
    }
  }
}

std::string game_json(const boost::json::value& value) {
  std::string out;
  out.reserve(4096);
  append_game_json(out, value);
  return out;
}

}  // namespace sim
