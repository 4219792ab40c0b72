#include "unicode_escapes.h"

#include <optional>

#include "core/text.h"

namespace railmate {

namespace {

constexpr std::string_view kEscape = "\\u";

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The digit or lower-case letter that makes an escape decodable.
bool starts_decodable(std::string_view piece) {
  const char c = piece.front();
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string hex_quads_to_text(std::string_view quads) {
  std::u16string units;
  units.reserve(quads.size() / 4);
  for (std::size_t i = 0; i + 4 <= quads.size(); i += 4) {
    char16_t unit = 0;
    bool valid = true;
    // Each digit shifts the unit up by four bits: "4e2d" passes through 0x4, 0x4e and 0x4e2 to
    // 0x4e2d.
    for (std::size_t k = 0; k < 4; ++k) {
      const auto digit = hex_digit(quads[i + k]);
      if (!digit)
        valid = false;
      else
        unit = static_cast<char16_t>((unit << 4) | *digit);
    }
    units.push_back(valid ? unit : u'\uFFFD');
  }
  return wide_to_local(units);
}

std::string decode_unicode_escapes(std::string_view text) {
  std::size_t at = text.find(kEscape);
  if (at == std::string_view::npos) return std::string(text);

  // Text before the first escape follows no escape and is kept as it is.
  std::string result(text.substr(0, at));
  while (at != std::string_view::npos) {
    const std::size_t start = at + kEscape.size();
    const std::size_t next = text.find(kEscape, start);
    const std::string_view piece =
        text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    // Only the first character is tested, so "4zzz" still goes to the decoder and comes back as
    // U+FFFD.
    if (piece.size() >= 4 && starts_decodable(piece)) {
      result += hex_quads_to_text(piece.substr(0, 4));
      result += piece.substr(4);
    } else {
      result += piece;
    }
    at = next;
  }
  return result.empty() ? std::string(text) : result;
}

}  // namespace railmate
