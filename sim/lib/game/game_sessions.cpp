#include "game/game_sessions.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace sim {

std::string random_hex(std::size_t bytes) {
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
                                const std::string& openkey) {
  auto previous = fbtok_by_qq_.find(qq);
  if (previous != fbtok_by_qq_.end()) by_fbtok_.erase(previous->second);
  std::string fbtok = std::to_string(fbuid) + "|" + random_hex(12);
  by_fbtok_[fbtok] = {qq, openid, openkey};
  fbtok_by_qq_[qq] = fbtok;
  return fbtok;
}

std::optional<GameSessions::Session> GameSessions::find(const std::string& fbtok) const {
  auto found = by_fbtok_.find(fbtok);
  if (found == by_fbtok_.end()) return std::nullopt;
  return found->second;
}

}  // namespace sim
