#include "core/text.h"

#include <QString>
#include <QStringDecoder>
#include <charconv>
#include <cstring>
#include <algorithm>
#include <limits>

namespace railmate {

std::string text_between(std::string_view source, std::string_view left, std::string_view right) {
  if (left.empty() && right.empty()) {
    return {};
  }
  std::string_view rest = source;
  if (!left.empty()) {
    const auto at = source.find(left);
    if (at == std::string_view::npos) {
      return {};
    }
    rest = source.substr(at + left.size());
  }
  if (right.empty()) {
    return std::string(rest);
  }
  const auto end = rest.find(right);
  if (end == std::string_view::npos) {
    return {};
  }
  return std::string(rest.substr(0, end));
}

bool contains_by_rare_byte(std::string_view text, std::string_view needle, std::size_t rare_at) {
  if (needle.empty()) return true;
  if (needle.size() > text.size() || rare_at >= needle.size()) return text.find(needle) != std::string_view::npos;
  const char rare = needle[rare_at];
  // The rare byte of a match lies between these two, both included.
  const char* at = text.data() + rare_at;
  const char* const last = text.data() + text.size() - (needle.size() - rare_at);
  while (at <= last) {
    const void* found = std::memchr(at, rare, static_cast<std::size_t>(last - at) + 1);
    if (!found) return false;
    const char* candidate = static_cast<const char*>(found);
    if (std::memcmp(candidate - rare_at, needle.data(), needle.size()) == 0) return true;
    at = candidate + 1;
  }
  return false;
}

std::string strip_quotes(std::string_view text) {
  if (text.empty() || text.front() != '"') {
    return std::string(text);
  }
  if (text.size() == 1) {
    return {};
  }
  return std::string(text.substr(1, text.size() - 2));
}

namespace {

std::string_view up_to_zero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::u16string_view up_to_zero(std::u16string_view wide) { return wide.substr(0, wide.find(u'\0')); }

// Reads a text as the ASCII characters a number is made of: full-width digits, signs and the
// ideographic space count as their ASCII forms, anything else that is not ASCII reads as a
// character no number contains.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}

  char peek() const { return decode().ascii; }
  void next() { pos_ += decode().width; }
  bool at_end() const { return pos_ >= text_.size(); }

  void skip_space() {
    while (!at_end() && is_space(peek())) {
      next();
    }
  }

  // The ASCII forms of the digits from here on, appended to `out`; the count read.
  size_t take_digits(std::string& out) {
    size_t count = 0;
    while (!at_end() && peek() >= '0' && peek() <= '9') {
      out += peek();
      next();
      ++count;
    }
    return count;
  }

 private:
  struct Decoded {
    char ascii;
    size_t width;
  };

  static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  Decoded decode() const {
    if (at_end()) {
      return {'\0', 0};
    }
    const auto byte = [this](size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
      return {static_cast<char>(lead), 1};
    }
    if (pos_ + 3 <= text_.size()) {
      // U+3000 ideographic space: E3 80 80.
      if (lead == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
        return {' ', 3};
      }
      // U+FF01..U+FF3F: EF BC 81..BF map onto ASCII 0x21..0x5F.
      if (lead == 0xEF && byte(1) == 0xBC && byte(2) >= 0x81 && byte(2) <= 0xBF) {
        const char ascii = static_cast<char>(byte(2) - 0x81 + 0x21);
        if ((ascii >= '0' && ascii <= '9') || ascii == '+' || ascii == '-') {
          return {ascii, 3};
        }
      }
    }
    return {'\x01', 1};
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// Optional sign after leading space; the sign character ('-' or '+') is appended to `out`.
void take_sign(NumberReader& reader, std::string& out) {
  reader.skip_space();
  if (reader.peek() == '-' || reader.peek() == '+') {
    out += reader.peek();
    reader.next();
  }
}

}  // namespace

std::string utf8_to_local(std::string_view bytes) {
  const auto text = up_to_zero(bytes);
  // A leading byte-order mark is a character of the text, not a marker to drop.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return decoded.toStdString();
}

std::string wide_to_local(std::u16string_view wide) {
  const auto text = up_to_zero(wide);
  std::string out;
  out.reserve(text.size() * 3);
  const auto put = [&out](char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      put(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (high || low) {
      put(0xFFFD);
    } else {
      put(unit);
    }
  }
  return out;
}

int32_t text_to_int(std::string_view text) {
  NumberReader reader(text);
  std::string number;
  take_sign(reader, number);
  const bool negative = !number.empty() && number.front() == '-';
  std::string digits;
  if (reader.take_digits(digits) == 0) {
    return 0;
  }
  int64_t value = 0;
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (const char d : digits) {
    value = value * 10 + (d - '0');
    if (value > limit) {
      break;
    }
  }
  if (negative) {
    return static_cast<int32_t>(std::max(-value, int64_t{std::numeric_limits<int32_t>::min()}));
  }
  return static_cast<int32_t>(std::min(value, int64_t{std::numeric_limits<int32_t>::max()}));
}

double text_to_number(std::string_view text) {
  NumberReader reader(text);
  std::string number;
  take_sign(reader, number);
  const bool negative = !number.empty() && number.front() == '-';
  if (number == "+") {
    number.clear();  // from_chars takes no plus sign
  }
  const size_t whole_at = number.size();
  size_t digits = reader.take_digits(number);
  const size_t whole_digits = digits;
  if (reader.peek() == '.') {
    number += '.';
    reader.next();
    digits += reader.take_digits(number);
  }
  if (digits == 0) {
    return 0.0;
  }
  int32_t exponent = 0;
  if (reader.peek() == 'e' || reader.peek() == 'E') {
    // The exponent counts only when digits follow it: "1e" is 1.
    NumberReader after = reader;
    after.next();
    std::string written;
    if (after.peek() == '-' || after.peek() == '+') {
      written += after.peek();
      after.next();
    }
    if (after.take_digits(written) > 0) {
      exponent = text_to_int(written);
      number += 'e' + written;
    }
  }
  double value = 0.0;
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc::result_out_of_range) {
    return value;
  }
  // Beyond the range of a double: infinity when the first significant digit lies high enough,
  // else zero. Its decimal position is found from the digits as written.
  const auto significant = number.find_first_not_of("-0.", whole_at);
  const auto point = whole_digits + whole_at;
  const int64_t position = significant < point ? int64_t(point - significant) - 1 : -int64_t(significant - point);
  value = position + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

}  // namespace railmate
