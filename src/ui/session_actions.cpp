#include "session_actions.h"

#include "engine/account_session.h"
#include "engine/engine.h"
#include "session/game_client.h"

namespace railmate {

SessionActions::SessionActions(AccountSession& session, QObject* parent) : QObject(parent), session_(session) {}

// The result refers to this object as its actions, so the object must outlive whatever uses the
// state.
MainWindowState SessionActions::state(const std::string& version_text) {
  Engine& engine = session_.engine();
  // The values are matched by position: a member added to MainWindowState needs its value at the
  // same place here.
  return MainWindowState{session_.qq(),
                         engine.config().maker_site,
                         engine.settings(),
                         session_.settings(),
                         engine.front_end(),
                         session_.log(),
                         session_.summary(),
                         session_.play_state(),
                         session_.reward_page(),
                         session_.tables(),
                         session_.houses(),
                         session_.friends(),
                         session_.collections(),
                         session_.cargo_catalogue(),
                         session_.train_kinds(),
                         *this,
                         version_text,
                         engine.config().maker_support_mail,
                         &session_.route_management(),
                         &session_.mid_autumn(),
                         &engine.keyring(),
                         &engine.clock()};
}

void SessionActions::toggle_hangup() { session_.toggle_hangup(); }
bool SessionActions::safe_mode_clicked(bool checked) { return session_.safe_mode_clicked(checked); }
void SessionActions::refresh_info() {
  if (session_.refresh_info()) emit info_refreshed();
}
void SessionActions::confirm_routes() { session_.confirm_routes(); }
void SessionActions::reload_routes() { session_.reload_routes(); }
void SessionActions::refresh_friends() { session_.refresh_friends(); }
void SessionActions::refresh_collections() { session_.refresh_collections(); }
void SessionActions::load_cargo_catalogue() { session_.load_cargo_catalogue(); }
void SessionActions::show_cargo_buildings(int row) { session_.show_cargo_buildings(row); }
bool SessionActions::save_settings() { return session_.save_settings(); }
void SessionActions::house_priority_changed() { session_.house_priority_changed(); }
void SessionActions::set_optimise_passengers(bool on) { session_.set_optimise_passengers(on); }

void SessionActions::switch_user() {
  // The close comes before the signal, so a listener that opens a login window does so after the
  // engine was told to end this session.
  session_.engine().close_session(session_, SessionEndReason::SwitchedUser);
  emit user_switch_requested();
}

void SessionActions::end_program() {
  // Taken before the close, so that nothing has to be reached through session_ afterwards.
  Engine& engine = session_.engine();
  engine.close_session(session_, SessionEndReason::Closed);
  engine.end_program(0);
}

}  // namespace railmate
