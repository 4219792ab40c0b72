/*
 * Joins payload, salt, marker and sequence number in that order, converts the text to local code
 * page bytes and returns their MD5 as hex.
 */
#include "request_signal.h"

#include <openssl/evp.h>

#include "core/app_config.h"
#include "core/encoding.h"

namespace railmate {

std::string request_signal(const AppConfig& config, std::string_view payload, int32_t sequence) {
  std::string text(payload);
  text.append(config.signal_salt).append(config.signal_marker).append(std::to_string(sequence));
  // The game hashes the text's bytes in the local code page.
  const std::string bytes = local_code_page_bytes(text);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // On success size is 16 for MD5, so the loop below writes 32 characters.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * size);
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: byte 0x3a becomes "3a".
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

}  // namespace railmate
