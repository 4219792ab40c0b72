#include "engine_hangup_host.h"

#include "engine.h"
#include "game_session_start.h"
#include "player_refresh.h"
#include "program_restart.h"

#include "session/game_client.h"

namespace railmate {

Settings EngineHangupHost::settings() const { return engine_.account_settings(); }

void EngineHangupHost::start_game_session(SessionStartKind kind) { railmate::start_game_session(engine_, kind); }

void EngineHangupHost::check_route_requests() {
  RouteRequestContext context = engine_.route_request_context();
  railmate::check_route_requests(context);
}

void EngineHangupHost::refresh_collections() { railmate::refresh_collections(engine_); }

void EngineHangupHost::reload_player_and_tables() { railmate::reload_player_and_tables(engine_); }

void EngineHangupHost::refresh_tables() { engine_.refresh_tables(); }

bool EngineHangupHost::browser_boxes_alive() const { return engine_.browser_boxes_alive(); }

// The questions the loop asks (leaving safe mode, refreshing during an action) take No when
// nobody can answer: safe mode stays on, the refresh goes ahead as clicked.
bool EngineHangupHost::ask_yes_no(const std::string& question) { return engine_.front_end().ask_yes_no(question, false); }

void EngineHangupHost::save_safe_mode(bool on) { engine_.settings().set_safe_mode(engine_.game().session().qq, on); }

void EngineHangupHost::end_program(int exit_code) { engine_.end_program(exit_code); }

void EngineHangupHost::restart_program() {
  engine_.close_play();
  engine_.program_restart().restart();
  engine_.end_program(0);
}

}  // namespace railmate
