/*
 * Turns each byte into two alphabet characters and back, mixing in a random 0 to 5 so that the
 * same text can come out differently from call to call. The first character holds the remainder by
 * alphabet length, the second the quotient and the random number. Decoding needs the same alphabet
 * in the same order, either the key or the built-in one.
 */
#include "scrambler.h"

#include "core/app_config.h"

#include <QRandomGenerator>
#include <QString>

namespace railmate {
namespace {

// Capitals, digits and small letters in an order of our own.
constexpr std::u32string_view kDefaultAlphabet = U"MkKvpr4QATYLI3zsVeWmS52hlxgcRBd7woOHani9jPt01FCN6ubXG8qEDfZJyU";

std::u32string to_code_points(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU32String();
}

std::string to_utf8(const std::u32string& code_points) { return QString::fromStdU32String(code_points).toStdString(); }

std::u32string alphabet_for(std::string_view key, bool use_key) {
  return use_key ? to_code_points(key) : std::u32string(kDefaultAlphabet);
}

}  // namespace

std::string scramble_text(std::string_view plain, std::string_view key, bool use_key) {
  if (use_key && !usable_pass_key(key)) return {};
  const std::u32string alphabet = alphabet_for(key, use_key);
  const auto length = static_cast<unsigned>(alphabet.size());
  std::u32string out;
  out.reserve(plain.size() * 2);
  for (unsigned char byte : plain) {
    const unsigned r = QRandomGenerator::global()->bounded(6u);
    const unsigned x = byte ^ r;
    // With the 62 built-in characters, byte 97 and r 3 give x 98: index 98 % 62 = 36, then 1 * 8 +
    // 3 = 11. Reading back, 11 splits into 1 and 3, and (62 + 36) ^ 3 is 97 again.
    out += alphabet[x % length];
    out += alphabet[(x / length) * 8 + r];
  }
  return to_utf8(out);
}

std::string unscramble_text(std::string_view scrambled, std::string_view key, bool use_key) {
  const std::u32string alphabet = alphabet_for(key, use_key);
  const std::u32string text = to_code_points(scrambled);
  if (alphabet.empty() || text.size() % 2 != 0) return {};
  const auto length = static_cast<unsigned>(alphabet.size());
  std::string plain;
  plain.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::size_t i1 = alphabet.find(text[i]);
    const std::size_t i2 = alphabet.find(text[i + 1]);
    // One foreign character voids the whole text rather than yielding part of a password.
    if (i1 == std::u32string::npos || i2 == std::u32string::npos) return {};
    const unsigned q = static_cast<unsigned>(i2) / 8;
    const unsigned r = static_cast<unsigned>(i2) % 8;
    plain += static_cast<char>(((q * length + static_cast<unsigned>(i1)) % 256) ^ r);
  }
  return plain;
}

}  // namespace railmate
