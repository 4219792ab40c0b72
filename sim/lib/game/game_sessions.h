#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace sim {

// The game tokens (fbtok) handed out by the start page, each bound to the openid/openkey it
// was issued for. A new token for an account replaces its previous one. A session serves game
// requests once the banner announced it, and ends after kIdleSeconds of game time without one.
class GameSessions {
 public:
  static constexpr int64_t kIdleSeconds = 20 * 60;

  struct Session {
    std::string qq, openid, openkey;
    bool announced = false;   // the banner was asked for it
    bool named_self = false;  // the start sequence asked the player's own name: its next load renews tok
    int64_t last_request = 0;
  };

  std::string issue(const std::string& qq, int64_t fbuid, const std::string& openid, const std::string& openkey,
                    int64_t now);
  std::optional<Session> find(const std::string& fbtok) const;
  Session* find_mutable(const std::string& fbtok);
  // Marks the session of these credentials announced; false when there is none.
  bool announce(const std::string& openid, const std::string& openkey);
  void end(const std::string& fbtok);

 private:
  std::unordered_map<std::string, Session> by_fbtok_;
  std::unordered_map<std::string, std::string> fbtok_by_qq_;
};

// Hex text of random bytes, for tokens nobody can guess.
std::string random_hex(std::size_t bytes);

}  // namespace sim
