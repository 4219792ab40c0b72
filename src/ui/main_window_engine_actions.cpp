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

MainWindowState EngineActions::state() {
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
                         *this};
}

void EngineActions::toggle_hangup() {
  if (hangup_) hangup_->toggle_hangup();
}

bool EngineActions::safe_mode_clicked(bool checked) {
  if (hangup_) return hangup_->safe_mode_clicked(checked);
  engine_.settings().set_safe_mode(engine_.game().session().qq, checked);
  return checked;
}

void EngineActions::refresh_info() {
  if (hangup_) hangup_->refresh_info_clicked();
}

void EngineActions::settings_saved(const Settings&) {
  if (hangup_) hangup_->reset_site_switch_countdown();
}

void EngineActions::stop_play() {
  if (!hangup_) return;
  hangup_->stop_ping();
  if (hangup_->running()) hangup_->toggle_hangup();
}

bool EngineActions::play_stopped() const {
  if (!hangup_) return true;
  return engine_.play_state().hangup_caption() == QStringLiteral("开始挂机") && hangup_->toggle_idle();
}

void EngineActions::confirm_routes() {
  const Settings settings = engine_.account_settings();
  const Session& session = engine_.game().session();
  RouteRequestContext context{engine_.game(),     engine_.player().data, engine_.friends().friends, session.fbuid,
                              engine_.summary().name().toStdString(), settings.auto_accept_routes};
  confirm_routes_clicked(context, engine_.play_state());
}

void EngineActions::reload_routes() {
  TablesContext context = engine_.tables_context();
  railmate::reload_routes(context, engine_.game_tables());
}

void EngineActions::refresh_friends() {
  // The check list is filled again too: the route features take their friends from it.
  if (load_friends(engine_.game(), engine_.friends()) != LoadOutcome::Stopped) fill_friend_checklist(engine_.friends());
}

void EngineActions::refresh_collections() {
  const Settings settings = engine_.account_settings();
  load_collections(engine_.game(), true,
                   {settings.collect_city_home, settings.collect_animal_park, settings.collect_chinese_style,
                    settings.collect_cartoon},
                   engine_.player(), engine_.collections());
}

void EngineActions::load_cargo_catalogue() { railmate::load_cargo_catalogue(engine_.game(), engine_.cargo_catalogue()); }

void EngineActions::show_cargo_buildings(int row) {
  railmate::show_cargo_buildings(engine_.stop(), engine_.cargo_catalogue(), engine_.tables().industry_node_defs, row);
}

void EngineActions::switch_user() { emit user_switch_requested(); }

}  // namespace railmate
