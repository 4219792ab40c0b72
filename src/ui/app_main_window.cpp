/*
 * Connects the main window to the engine in both directions. The window gets references to the
 * engine's state through MainWindowState, and its buttons come back through EngineWindowActions,
 * which looks the needed parts up in the engine at each click. AppMainWindow owns those actions
 * and ties its own life to the window's. start() opens the account, starts and shows the window,
 * then runs the session start, so a login must have succeeded before an AppMainWindow is made.
 */
#include "app_main_window.h"

#include "main_window.h"

#include <QPointer>

#include "automation/game_tables.h"
#include "automation/hangup.h"
#include "automation/route_requests.h"
#include "engine/engine.h"
#include "engine/game_session_start.h"
#include "engine/player_refresh.h"
#include "game/cargo_catalogue.h"
#include "game/friends_loader.h"
#include "login/login_flow.h"

namespace railmate {

void EngineWindowActions::toggle_hangup() { engine_.hangup().toggle_hangup(); }

bool EngineWindowActions::safe_mode_clicked(bool checked) { return engine_.hangup().safe_mode_clicked(checked); }

void EngineWindowActions::refresh_info() { engine_.hangup().refresh_info_clicked(); }

void EngineWindowActions::confirm_routes() {
  RouteRequestContext context = engine_.route_request_context();
  confirm_routes_clicked(context, engine_.play_state());
}

void EngineWindowActions::reload_routes() {
  TablesContext context = engine_.tables_context();
  // Qualified because the plain name would find this member function, which takes no arguments.
  railmate::reload_routes(context, engine_.game_tables());
}

void EngineWindowActions::refresh_friends() {
  // After a stop the checklist is left as it was and not filled from a load that was cut short.
  if (load_friends(engine_.game(), engine_.friends()) == LoadOutcome::Stopped) return;
  fill_friend_checklist(engine_.friends());
}

void EngineWindowActions::refresh_collections() { railmate::refresh_collections(engine_); }

void EngineWindowActions::load_cargo_catalogue() { railmate::load_cargo_catalogue(engine_.game(), engine_.cargo_catalogue()); }

void EngineWindowActions::show_cargo_buildings(int row) {
  railmate::show_cargo_buildings(engine_.stop(), engine_.cargo_catalogue(), engine_.tables().industry_node_defs, row);
}

void EngineWindowActions::settings_saved(const Settings&) {
  // The play reads the settings as they stand; only the site switch counts down from a copy.
  engine_.hangup().reset_site_switch_countdown();
}

void EngineWindowActions::stop_play() { engine_.close_play(); }

bool EngineWindowActions::play_stopped() const {
  return !engine_.hangup().running() && !engine_.hangup().ping_running() && engine_.hangup().toggle_idle();
}

void EngineWindowActions::switch_user() { switch_user_(); }

namespace {

MainWindowState window_state(Engine& engine, MainWindowActions& actions) {
  // Dereferences the logged-in account without a check, so it may be called only after a login.
  return MainWindowState{engine.login_flow().logged_in()->qq,
                         engine.config().maker_site,
                         engine.settings(),
                         engine.front_end(),
                         engine.log(),
                         engine.summary(),
                         engine.play_state(),
                         engine.reward_page(),
                         engine.game_tables(),
                         engine.houses(),
                         engine.friends(),
                         engine.collections(),
                         engine.cargo_catalogue(),
                         engine.train_kinds(),
                         actions};
}

}  // namespace

// The window's state holds a reference to actions_, so actions_ is declared before window_ and
// exists first.
AppMainWindow::AppMainWindow(Engine& engine, std::function<void()> switch_user)
    : engine_(engine), actions_(engine, std::move(switch_user)), window_(new MainWindow(window_state(engine, actions_))) {
  window_->setAttribute(Qt::WA_DeleteOnClose);
  // As a child, this object is deleted after MainWindow's own destructor has run, so actions_
  // outlives that code.
  setParent(window_);
}

AppMainWindow::~AppMainWindow() = default;

void AppMainWindow::start() {
  // A local reference, since the engine is still needed below when members may no longer be
  // touched.
  Engine& engine = engine_;
  // The window may be closed inside the waits below, and this object goes with it.
  const QPointer<MainWindow> window = window_;
  engine.open_account(*engine.login_flow().logged_in());
  window->start();
  if (!window) return;
  window->show();
  start_game_session(engine, SessionStartKind::Full);
}

}  // namespace railmate
