#include "session_hangup_host.h"

#include "account_session.h"
#include "player_refresh.h"

namespace railmate {

Settings SessionHangupHost::settings() const { return session_.settings(); }

void SessionHangupHost::start_game_session(SessionStartKind kind) { session_.start(kind); }

void SessionHangupHost::check_route_requests() {
  RouteRequestContext context = session_.route_request_context();
  railmate::check_route_requests(context);
}

void SessionHangupHost::refresh_collections() { session_.refresh_collections(); }

void SessionHangupHost::reload_player_and_tables() { railmate::reload_player_and_tables(session_); }

void SessionHangupHost::refresh_tables() { session_.refresh_tables(); }

bool SessionHangupHost::browser_boxes_alive() const { return session_.browser_boxes_alive(); }

// The questions the loop asks (leaving safe mode, refreshing during an action) take No when
// nobody can answer: safe mode stays on, the refresh goes ahead as clicked.
bool SessionHangupHost::ask_yes_no(const std::string& question) {
  return session_.front_end().ask_yes_no(question, false);
}

void SessionHangupHost::save_safe_mode(bool on) { session_.set_safe_mode(on); }

void SessionHangupHost::end_program(int exit_code) { session_.front_end().end_program(exit_code); }

// The engine creates the account's session anew once this one has unwound.
void SessionHangupHost::restart_program() { session_.request_restart(); }

}  // namespace railmate
