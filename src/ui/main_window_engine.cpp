#include <QBoxLayout>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include "browser_box.h"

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

MainWindow::MainWindow(Engine& engine, const std::string& version_text, QWidget* parent)
    : MainWindow(actions_for_account(engine), engine, version_text, parent) {}

MainWindow::MainWindow(EngineActions* actions, Engine& engine, const std::string& version_text, QWidget* parent)
    : MainWindow(actions->state(version_text), parent) {
  engine_ = &engine;
  actions->setParent(this);
  add_browser_boxes(engine);
  connect(actions, &EngineActions::user_switch_requested, this, &MainWindow::user_switch_requested);
  // After the caller's show(): the start waits for the person and the game, handling events.
  QTimer::singleShot(0, this, [this, &engine] { start_session(engine); });
}

void MainWindow::add_browser_boxes(Engine& engine) {
  const QString site = QString::fromStdString(engine.config().maker_site);
  auto* official = new BrowserBox(site, pages_->widget(kMakerPage));
  official->setObjectName(QStringLiteral("超文本浏览框1"));
  qobject_cast<QBoxLayout*>(pages_->widget(kMakerPage)->layout())->addWidget(official, 1);
  auto* series = new BrowserBox(site, pages_->widget(kSeriesPage));
  series->setObjectName(QStringLiteral("超文本浏览框2"));
  qobject_cast<QBoxLayout*>(pages_->widget(kSeriesPage)->layout())->addWidget(series, 1);
  const QPointer<BrowserBox> first(official);
  const QPointer<BrowserBox> second(series);
  engine.set_browser_boxes_check([first, second] { return first && second; });
  // Only a box the person has opened has a page to check: the browser is made on first sight.
  check_maker_page_ = [first, &engine] {
    if (first && first->view())
      page_check(*first, engine.config().maker_page_marker, engine.clock(), engine.front_end());
  };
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
