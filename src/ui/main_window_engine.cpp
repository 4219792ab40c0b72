#include <QTimer>

#include "core/activity_log.h"
#include "engine/engine.h"
#include "engine/game_session_start.h"
#include "login/login_flow.h"
#include "main_window.h"
#include "main_window_engine_actions.h"

namespace railmate {

namespace {

// The window binds to the account's settings section, so the account comes first.
EngineActions* actions_for_account(Engine& engine) {
  if (const auto& account = engine.login_flow().logged_in()) engine.open_account(*account);
  return new EngineActions(engine);
}

}  // namespace

MainWindow::MainWindow(Engine& engine, QWidget* parent) : MainWindow(actions_for_account(engine), engine, parent) {}

MainWindow::MainWindow(EngineActions* actions, Engine& engine, QWidget* parent) : MainWindow(actions->state(), parent) {
  actions->setParent(this);
  connect(actions, &EngineActions::user_switch_requested, this, &MainWindow::user_switch_requested);
  // After the caller's show(): the start waits for the person and the game, handling events.
  QTimer::singleShot(0, this, [this, &engine] { start_session(engine); });
}

void MainWindow::start_session(Engine& engine) {
  start();
  show();
  // Without player data the window stays, showing the log of what went wrong.
  if (start_game_session(engine, SessionStartKind::Full) == SessionStart::PlayerDataMissing) {
    engine.log().log_line("读取游戏信息失败!");
  }
}

}  // namespace railmate
