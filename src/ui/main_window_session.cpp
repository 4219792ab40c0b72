#include <QBoxLayout>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include "browser_box.h"

#include "core/activity_log.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/statistics/statistics_store.h"
#include "main_window.h"
#include "pages/statistics_page.h"
#include "session_actions.h"

namespace railmate {

MainWindow::MainWindow(AccountSession& session, const std::string& version_text, QWidget* parent)
    : MainWindow(new SessionActions(session), session, version_text, parent) {}

MainWindow::MainWindow(SessionActions* actions, AccountSession& session, const std::string& version_text,
                       QWidget* parent)
    : MainWindow(actions->state(version_text), parent) {
  session_ = &session;
  actions->setParent(this);
  add_browser_boxes(session);
  // 统计 after the pages the window's design numbers, so their indices stay.
  pages_->addTab(new StatisticsPage(session.clock(), default_statistics_path(), session.qq(), pages_),
                 QStringLiteral("统计"));
  connect(actions, &SessionActions::user_switch_requested, this, &MainWindow::user_switch_requested);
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
  const QPointer<BrowserBox> first(official);
  const QPointer<BrowserBox> second(series);
  session.set_browser_boxes_check([first, second] { return first && second; });
  // Only a box the person has opened has a page to check: the browser is made on first sight.
  check_maker_page_ = [first, bound = QPointer<AccountSession>(&session)] {
    if (first && first->view() && bound) {
      page_check(*first, bound->engine().config().maker_page_marker, bound->clock(), bound->front_end());
    }
  };
}

void MainWindow::start_session() {
  start();
  show();
  // Without player data the window stays, showing the log of what went wrong.
  if (session_ && session_->start() == SessionStart::PlayerDataMissing && session_) {
    session_->log().log_line("读取游戏信息失败!");
  }
}

}  // namespace railmate
