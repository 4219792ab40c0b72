/*
 * Carries the main window's buttons over to the engine. state() bundles the engine's parts with
 * this object as the action handler, so it must live as long as a window using that state; the
 * window's constructor takes it as a child for that reason. Each action reaches its part through
 * engine_ when clicked and keeps nothing between calls.
 */
#include "main_window_engine_actions.h"

#include "automation/game_tables.h"
#include "automation/hangup.h"
#include "automation/play_state.h"
#include "automation/route_requests.h"
#include "engine/engine.h"
#include "game/cargo_catalogue.h"
#include "game/collections_loader.h"
#include "game/friends_loader.h"
#include "session/game_client.h"

namespace railmate {

EngineActions::EngineActions(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

// Filled by position, so the order must follow the fields of MainWindowState. Swapping the account
// and the site, both text, would still compile.
MainWindowState EngineActions::state(const std::string& version_text) {
  return MainWindowState{engine_.game().session().qq,
                         engine_.config().maker_site,
                         engine_.settings(),
                         engine_.front_end(),
                         engine_.log(),
                         engine_.summary(),
                         engine_.play_state(),
                         engine_.reward_page(),
                         engine_.game_tables(),
                         engine_.houses(),
                         engine_.friends(),
                         engine_.collections(),
                         engine_.cargo_catalogue(),
                         engine_.train_kinds(),
                         *this,
                         version_text,
                         engine_.config().maker_support_mail};
}

void EngineActions::toggle_hangup() { engine_.hangup().cycle().toggle_hangup(); }

// The answer is the state the check box then shows, which may differ from what was clicked.
bool EngineActions::safe_mode_clicked(bool checked) { return engine_.hangup().safe_mode_clicked(checked); }

void EngineActions::refresh_info() { engine_.hangup().refresh_info_clicked(); }

void EngineActions::settings_saved(const Settings&) { engine_.hangup().ping().reset_site_switch_countdown(); }

void EngineActions::set_optimise_passengers(bool on) { engine_.hangup().cycle().set_optimise_passengers(on); }

void EngineActions::stop_play() { engine_.close_play(); }

// Both must hold: with the running flag already off, a toggle that is not yet idle still counts as
// playing.
bool EngineActions::play_stopped() const {
  return !engine_.play_state().hangup_running() && engine_.hangup().cycle().toggle_idle();
}

void EngineActions::confirm_routes() {
  RouteRequestContext context = engine_.route_request_context();
  confirm_routes_clicked(context, engine_.play_state());
}

void EngineActions::reload_routes() {
  TablesContext context = engine_.tables_context();
  // The namespace is needed: the bare name would find this member, which takes no arguments, and
  // not compile. The same goes for the two cargo calls below.
  railmate::reload_routes(context, engine_.game_tables());
}

void EngineActions::refresh_friends() {
  // The check list is filled again too: the route features take their friends from it.
  if (load_friends(engine_.game(), engine_.friends()) != LoadOutcome::Stopped) fill_friend_checklist(engine_.friends());
}

void EngineActions::refresh_collections() {
  // One copy for the whole load, so the four choices come from a single reading of the settings.
  // They are passed by position.
  const Settings settings = engine_.account_settings();
  load_collections(engine_.game(), true,
                   {settings.collect_city_home, settings.collect_animal_park, settings.collect_chinese_style,
                    settings.collect_cartoon},
                   engine_.player(), engine_.collections());
}

void EngineActions::load_cargo_catalogue() {
  railmate::load_cargo_catalogue(engine_.game(), engine_.cargo_catalogue());
}

void EngineActions::show_cargo_buildings(int row) {
  railmate::show_cargo_buildings(engine_.stop(), engine_.cargo_catalogue(), engine_.tables().industry_node_defs, row);
}

// Only announces the wish; MainWindow::switch_user closes the window after this returns.
void EngineActions::switch_user() { emit user_switch_requested(); }

void EngineActions::end_program() { engine_.end_program(0); }

}  // namespace railmate
