/*
 * Builds a login flow on a connection of its own and ends it at most once: the front-end's end
 * callback records the code, stops that connection's waits and then tells the engine.
 */
#include "account_login.h"

#include "account_connection.h"
#include "engine.h"

namespace railmate {

AccountLogin::AccountLogin(Engine& engine)
    : engine_(engine),
      connection_(std::make_unique<AccountConnection>(engine.clock(), engine.stop())),
      front_end_(engine.front_end(),
                 [this](int exit_code) {
                   // The first exit code stays; a second end neither changes it nor reaches the
                   // engine.
                   if (exit_code_) return;
                   exit_code_ = exit_code;
                   connection_->stop().request();
                   engine_.account_ended(exit_code);
                 }),
      flow_(std::make_unique<LoginFlow>(LoginServices{QqLoginContext{connection_->http(), engine.config(), front_end_},
                                                      engine.settings(), engine.passwords()})) {}

AccountLogin::~AccountLogin() = default;

HttpClient& AccountLogin::http() { return connection_->http(); }

// Leaves connection_ null, so neither http() nor the end callback may run afterwards.
std::unique_ptr<AccountConnection> AccountLogin::take_connection() { return std::move(connection_); }

}  // namespace railmate
