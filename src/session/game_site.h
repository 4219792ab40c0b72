#pragma once

#include <string>

#include "core/app_config.h"

namespace railmate {

// Which of the two game servers a session plays on; None before the first full start.
enum class GameSite { None, Qzone, Alumni };

// The site of a game server base URL: the Qzone game server, else the alumni site's.
inline GameSite game_site_of(const std::string& base_url, const AppConfig& config) {
  return base_url == config.game_qzone ? GameSite::Qzone : GameSite::Alumni;
}

}  // namespace railmate
