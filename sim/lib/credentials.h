#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace sim {

// Game credentials: issued by the application-support endpoint after a QQ login, checked by
// the game servers. A new issue makes the account's previous openkey stale.
class CredentialRegistry {
 public:
  struct Issued {
    std::string openid;
    std::string openkey;
  };

  Issued issue(const std::string& qq);
  // True when `openkey` is the current key of `openid`.
  bool valid(const std::string& openid, const std::string& openkey) const;
  std::optional<std::string> qq_of(const std::string& openid) const;
  // Makes the current key stale, as when the account logs in elsewhere.
  void expire(const std::string& openid);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string> openid_by_qq_;
  std::unordered_map<std::string, std::string> key_by_openid_;
  std::unordered_map<std::string, std::string> qq_by_openid_;
};

}  // namespace sim
