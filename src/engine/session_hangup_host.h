#pragma once

#include "automation/hangup.h"

namespace railmate {

class AccountSession;

// What the hang-up asks of the session around it: the live settings, the session start
// sequence, the route and collection checks, the front-end's questions and the account's end or
// restart.
class SessionHangupHost final : public HangupHost {
 public:
  explicit SessionHangupHost(AccountSession& session) : session_(session) {}

  Settings settings() const override;
  void start_game_session(SessionStartKind kind) override;
  void check_route_requests() override;
  void refresh_collections() override;
  void reload_player_and_tables() override;
  void refresh_tables() override;
  bool browser_boxes_alive() const override;
  bool ask_yes_no(const std::string& question) override;
  void save_safe_mode(bool on) override;
  void end_program(int exit_code) override;
  void restart_program() override;

 private:
  AccountSession& session_;
};

}  // namespace railmate
