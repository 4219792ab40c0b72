#pragma once

#include <map>
#include <optional>
#include <string>

#include "login/secret_keyring.h"

namespace railmate::testing_support {

// A keyring in memory; `reachable` false behaves like a machine without a Secret Service.
class MemoryKeyring final : public SecretKeyring {
 public:
  explicit MemoryKeyring(bool reachable) : reachable_(reachable) {}
  std::optional<std::string> read(const std::string& account) override {
    if (!reachable_ || !kept.count(account)) return std::nullopt;
    return kept.at(account);
  }
  bool write(const std::string& account, const std::string& password) override {
    if (!reachable_) return false;
    kept[account] = password;
    return true;
  }
  std::map<std::string, std::string> kept;

 private:
  bool reachable_;
};

}  // namespace railmate::testing_support
