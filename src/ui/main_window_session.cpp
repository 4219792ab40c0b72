#include <QBoxLayout>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include "browser_box.h"

#include "core/activity_log.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/statistics/statistics_store.h"
#include "login/start_notices.h"
#include "main_window.h"
#include "pages/statistics_page.h"
#include "session_actions.h"

namespace railmate {

MainWindow::MainWindow(AccountSession& session, const std::string& version_text, std::filesystem::path hosts_file,
                       QWidget* parent)
    : MainWindow(new SessionActions(session), session, version_text, std::move(hosts_file), parent) {}

MainWindow::MainWindow(SessionActions* actions, AccountSession& session, const std::string& version_text,
                       std::filesystem::path hosts_file, QWidget* parent)
    : MainWindow(actions->state(version_text), parent) {
  session_ = &session;
  hosts_file_ = std::move(hosts_file);
  actions->setParent(this);
  add_browser_boxes(session);
  // 统计 after the pages the window's design numbers, so their indices stay.
  pages_->addTab(new StatisticsPage(session.clock(), default_statistics_path(), session.qq(), pages_),
                 QStringLiteral("统计"));
  connect(actions, &SessionActions::user_switch_requested, this, &MainWindow::user_switch_requested);
  connect(actions, &SessionActions::info_refreshed, this, [this] { check_maker_page(series_box_); });
  // After the caller's show(): the start waits for the person and the game, handling events.
  QTimer::singleShot(0, this, [this] { start_session(); });
}

void MainWindow::add_browser_boxes(AccountSession& session) {
  const AppConfig& config = session.engine().config();
  const QString site = QString::fromStdString(config.maker_site);
  auto* official = new BrowserBox(site, pages_->widget(kMakerPage));
  official->setObjectName(QStringLiteral("超文本浏览框1"));
  qobject_cast<QBoxLayout*>(pages_->widget(kMakerPage)->layout())->addWidget(official, 1);
  auto* series = new BrowserBox(site, pages_->widget(kSeriesPage));
  series->setObjectName(QStringLiteral("超文本浏览框2"));
  qobject_cast<QBoxLayout*>(pages_->widget(kSeriesPage)->layout())->addWidget(series, 1);
  official_box_ = official;
  series_box_ = series;
  session.set_browser_boxes_check([first = official_box_, second = series_box_] { return first && second; });
}

void MainWindow::check_maker_page(const BrowserBox* box) {
  // Only a box the person has opened has a page to check: the browser is made on first sight.
  if (box && box->view() && session_) {
    page_check(*box, session_->engine().config().maker_page_marker, session_->clock(), session_->front_end());
  }
}

void MainWindow::start_session() {
  // A second look, since the file may have changed while the login window was open.
  if (!hosts_check(state_.front_end, hosts_file_)) return;
  start();
  show();
  // Without player data the window stays, showing the log of what went wrong.
  if (session_ && session_->start() == SessionStart::PlayerDataMissing && session_) {
    session_->log().log_line("读取游戏信息失败!");
  }
}

}  // namespace railmate
