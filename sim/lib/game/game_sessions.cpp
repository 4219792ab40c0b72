/*
 * Keeps game tokens in two maps that must change together: sessions by fbtok, and the current
 * fbtok by qq. Issuing a token replaces the account's earlier session, and ending one erases both
 * entries. No method here compares last_request with kIdleSeconds, so expiry is left to the
 * caller.
 */
#include "game/game_sessions.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace sim {

std::string random_hex(std::size_t bytes) {
  // Each byte becomes two digits, high half first: 0xa7 gives "a7", so 12 bytes make 24
  // characters.
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (auto byte : buffer) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

std::string GameSessions::issue(const std::string& qq, int64_t fbuid, const std::string& openid,
                                const std::string& openkey, int64_t now) {
  auto previous = fbtok_by_qq_.find(qq);
  // Without this the old token would still find its session after fbtok_by_qq_ moves on to the new
  // one.
  if (previous != fbtok_by_qq_.end()) by_fbtok_.erase(previous->second);
  std::string fbtok = std::to_string(fbuid) + "|" + random_hex(12);
  by_fbtok_[fbtok] = {.qq = qq, .openid = openid, .openkey = openkey, .last_request = now};
  fbtok_by_qq_[qq] = fbtok;
  return fbtok;
}

// The pointer stays good while other sessions come and go, but not once this one is ended or
// replaced.
GameSessions::Session* GameSessions::find_mutable(const std::string& fbtok) {
  auto found = by_fbtok_.find(fbtok);
  return found == by_fbtok_.end() ? nullptr : &found->second;
}

bool GameSessions::announce(const std::string& openid, const std::string& openkey) {
  for (auto& [fbtok, session] : by_fbtok_) {
    // An empty openkey matches no session, even one issued with an empty key.
    if (session.openid == openid && session.openkey == openkey && !openkey.empty()) {
      session.announced = true;
      return true;
    }
  }
  return false;
}

void GameSessions::end(const std::string& fbtok) {
  auto found = by_fbtok_.find(fbtok);
  if (found == by_fbtok_.end()) return;
  // Goes first, because the qq is read from the session the next line destroys.
  fbtok_by_qq_.erase(found->second.qq);
  by_fbtok_.erase(found);
}

std::optional<GameSessions::Session> GameSessions::find(const std::string& fbtok) const {
  auto found = by_fbtok_.find(fbtok);
  if (found == by_fbtok_.end()) return std::nullopt;
  return found->second;
}

}  // namespace sim
