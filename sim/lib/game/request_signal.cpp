/*
 * Computes a request's signature by hashing one joined text, so the order of the four parts
 * matters.
 */
#include "game/request_signal.h"

#include <openssl/evp.h>

namespace sim {

std::string request_signal(std::string_view payload, std::string_view salt, std::string_view marker, int64_t sec) {
  std::string text;
  // Twenty characters hold the longest int64_t in decimal, minus sign included.
  text.reserve(payload.size() + salt.size() + marker.size() + 20);
  text.append(payload).append(salt).append(marker).append(std::to_string(sec));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < size; ++i) {
    // High four bits first: byte 0xa7 becomes "a7".
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

}  // namespace sim
