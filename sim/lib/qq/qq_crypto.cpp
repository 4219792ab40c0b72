/*
 * Supplies the hashes and random text behind the login: the password digest, the codes and skeys,
 * and the g_tk derived from an skey. The digest is built from the small helpers, which pass raw
 * bytes between rounds and turn to hex only where the code is joined on. Failure of MD5 or of the
 * random source throws, so callers get no substitute value.
 */
#include "qq/qq_crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace sim {

namespace {

// Returns the 16 raw bytes, not hex; hashing hex text in the repeated rounds would give a
// different digest.
std::string md5_raw(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available");
  return std::string(reinterpret_cast<const char*>(digest), size);
}

// Code points of UTF-8 text, each cut to its low byte; a stray byte stands for itself.
std::string low_bytes_of_code_points(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // A stray byte, or a sequence cut off by the end of the text, uses up one byte, and decoding
    // resumes at the next.
    if (length == 0 || i + length > text.size()) {
      bytes += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The shifted mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // "é" is C3 A9 in UTF-8, code point E9, and yields the single byte E9; "中" is 4E2D and keeps
    // only 2D.
    bytes += static_cast<char>(code & 0xFF);
    i += length;
  }
  return bytes;
}

}  // namespace

std::string upper_hex(std::string_view bytes) {
  // OpenSSL also writes a terminating zero, hence the extra byte, which is cut off again below.
  std::string text(bytes.size() * 2 + 1, '\0');
  std::size_t written = 0;
  OPENSSL_buf2hexstr_ex(text.data(), text.size(), &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size(), '\0');
  text.resize(bytes.empty() ? 0 : written - 1);  // the count includes the terminating zero
  return text;
}

std::string md5_upper_hex(std::string_view bytes) { return upper_hex(md5_raw(bytes)); }

std::string login_digest(std::string_view password_utf8, std::string_view code) {
  std::string hash = md5_raw(md5_raw(md5_raw(low_bytes_of_code_points(password_utf8))));
  std::string upper_code(code);
  // Upper-casing here makes the digest independent of the case of the code; "!" is unchanged.
  for (auto& c : upper_code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return md5_upper_hex(upper_hex(hash) + upper_code);
}

std::string random_text(std::string_view alphabet, std::size_t length) {
  std::string bytes(length, '\0');
  if (length > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length)) != 1)
    throw std::runtime_error("no secure random bytes");
  // The alphabet must not be empty, as its size is the divisor. With 24 letters a byte of 200
  // picks index 8.
  for (auto& c : bytes) c = alphabet[static_cast<unsigned char>(c) % alphabet.size()];
  return bytes;
}

std::string g_tk_of(std::string_view skey) {
  uint32_t hash = 5381;  // unsigned: wraps exactly like the 32-bit two's-complement original
  // Each step is hash × 33 + c: "@" alone gives 5381 × 33 + 64 = 177637, and an empty skey leaves
  // 5381.
  for (unsigned char c : skey) hash += (hash << 5) + c;
  return std::to_string(hash & 0x7FFFFFFF);
}

}  // namespace sim
