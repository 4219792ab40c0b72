#pragma once

#include <memory>
#include <optional>

#include "account_front_end.h"
#include "login/login_flow.h"

namespace railmate {

class AccountConnection;
class Engine;
class HttpClient;

// One login in progress, with empty boxes and a connection of its own: what the login window
// or the headless run fills and presses. Once logged in, the engine opens the account's session
// on its connection (Engine::open_session).
class AccountLogin {
 public:
  explicit AccountLogin(Engine& engine);
  ~AccountLogin();
  AccountLogin(const AccountLogin&) = delete;
  AccountLogin& operator=(const AccountLogin&) = delete;

  LoginFlow& flow() { return *flow_; }
  // Where the quick-login page's cookies go.
  HttpClient& http();
  // Whether a rule ended this login (a reply without its login cookie), and with which code.
  bool ended() const { return exit_code_.has_value(); }
  int exit_code() const { return exit_code_.value_or(0); }

  // The connection, for the session; the login is spent afterwards.
  std::unique_ptr<AccountConnection> take_connection();

 private:
  Engine& engine_;
  std::unique_ptr<AccountConnection> connection_;
  AccountFrontEnd front_end_;
  std::unique_ptr<LoginFlow> flow_;
  std::optional<int> exit_code_;
};

}  // namespace railmate
