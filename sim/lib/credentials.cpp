#include "credentials.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace sim {

namespace {

std::string upper_hex(const unsigned char* bytes, std::size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// Ids and keys nobody can guess from earlier ones.
std::string random_hex() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a credential");
  return upper_hex(bytes, sizeof bytes);
}

}  // namespace

CredentialRegistry::Issued CredentialRegistry::issue(const std::string& qq) {
  std::lock_guard lock(mutex_);
  auto& openid = openid_by_qq_[qq];
  if (openid.empty()) openid = random_hex();  // an account keeps its openid across logins
  std::string openkey = random_hex();
  key_by_openid_[openid] = openkey;
  qq_by_openid_[openid] = qq;
  return {openid, openkey};
}

bool CredentialRegistry::valid(const std::string& openid, const std::string& openkey) const {
  std::lock_guard lock(mutex_);
  auto found = key_by_openid_.find(openid);
  return found != key_by_openid_.end() && !openkey.empty() && found->second == openkey;
}

std::optional<std::string> CredentialRegistry::qq_of(const std::string& openid) const {
  std::lock_guard lock(mutex_);
  auto found = qq_by_openid_.find(openid);
  if (found == qq_by_openid_.end()) return std::nullopt;
  return found->second;
}

void CredentialRegistry::expire(const std::string& openid) {
  std::lock_guard lock(mutex_);
  key_by_openid_.erase(openid);
}

}  // namespace sim
