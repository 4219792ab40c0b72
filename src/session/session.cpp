/*
 * Compares the session's server address with the configured alumni address; when none is
 * configured, the answer is Qzone.
 */
#include "session.h"

#include "core/app_config.h"

namespace railmate {

GameSite site_in_use(const Session& session, const AppConfig& config) {
  return !config.game_alumni.empty() && session.game_base_url == config.game_alumni ? GameSite::Alumni
                                                                                    : GameSite::Qzone;
}

}  // namespace railmate
