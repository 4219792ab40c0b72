/*
 * Keeps three maps under one mutex: account to openid, openid to its current openkey, and openid
 * back to account. Issuing writes all three, so they agree whenever the lock is free. Expiring
 * removes just the key, so qq_of() still finds the account afterwards.
 */
#include "credentials.h"

#include "qq/qq_crypto.h"

namespace sim {

namespace {

// Ids and keys nobody can guess from earlier ones.
std::string random_hex() { return random_text("0123456789ABCDEF", 32); }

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
  // After expire() there is no entry, so the last issued key fails until issue() stores a new one.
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
