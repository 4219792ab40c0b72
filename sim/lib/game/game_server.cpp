#include "game/game_server.h"

#include "game/game_clock.h"

namespace sim {

struct GameServer::Impl {
  Impl(std::string s, WorldOptions o, CredentialRegistry& c, GameSecrets k)
      : site(std::move(s)), options(std::move(o)), credentials(c), secrets(std::move(k)), clock(options.speed) {}
  std::string site;
  WorldOptions options;
  CredentialRegistry& credentials;
  GameSecrets secrets;
  GameClock clock;
};

GameServer::GameServer(std::string site, WorldOptions options, CredentialRegistry& credentials, GameSecrets secrets)
    : impl_(std::make_unique<Impl>(std::move(site), std::move(options), credentials, std::move(secrets))) {}

GameServer::~GameServer() = default;

std::optional<Response> GameServer::handle(const Request&, std::optional<FaultKind>) { return std::nullopt; }

GameClock& GameServer::clock() { return impl_->clock; }

}  // namespace sim
