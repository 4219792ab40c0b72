#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace sim {

// The game tokens (fbtok) handed out by the start page, each bound to the openid/openkey it
// was issued for. A new token for an account replaces its previous one.
class GameSessions {
 public:
  struct Session {
    std::string qq, openid, openkey;
  };

  std::string issue(const std::string& qq, int64_t fbuid, const std::string& openid, const std::string& openkey);
  std::optional<Session> find(const std::string& fbtok) const;

 private:
  std::unordered_map<std::string, Session> by_fbtok_;
  std::unordered_map<std::string, std::string> fbtok_by_qq_;
};

// Hex text of random bytes, for tokens nobody can guess.
std::string random_hex(std::size_t bytes);

}  // namespace sim
