#pragma once

#include <cstdint>
#include <string>

namespace railmate {

// The logged-in account and its game session. Every game request draws its credentials from
// here; a re-open replaces openid, openkey, fbuid and fbtok and nothing else.
struct Session {
  std::string qq;
  std::string g_tk;
  std::string openid;
  std::string openkey;
  std::string fbuid;
  std::string fbtok;
  std::string game_base_url;  // scheme and host of the game server, no trailing "/"
  int32_t sent_count = 0;     // trains dispatched since the program started
};

}  // namespace railmate
