// The rules a main window enforces: the second hosts-file check at its creation, and the check of
// the maker's pages that 刷新信息 (超文本浏览框2) and the toolbar (超文本浏览框1) run, where a box
// whose browser shows a page without the marker ends the account without a word. On the system
// clock, since reading a page's HTML waits for the browser in real time.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWebEngineView>

#include <fstream>

#include "automation/play_state.h"
#include "browser_box.h"
#include "event_wait.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "main_window.h"
#include "named_child.h"
#include "started_simulator.h"

namespace railmate {
namespace {

using testing_support::child;
using testing_support::wait_for;

constexpr const char* kMarker = "rm-maker-page-7";

// The demo account logged in; its window is the test's to make.
class MainWindowRules : public testing_support::LoggedInSimulator {
 protected:
  MainWindowRules() : LoggedInSimulator(ClockKind::System, std::string("maker_page_marker=") + kMarker + "\n") {
    engine.set_unattended(true);
    front_end.yes_no_answer = false;  // no first-login setup; a refresh while a cycle works goes ahead
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowRules, AHostsFileThatBlocksTheMakerEndsTheProgramBeforeTheSessionStarts) {
  const std::filesystem::path hosts = dir.filePath("hosts").toStdString();
  std::ofstream(hosts) << "127.0.0.1 localhost\n0.0.0.0 ad.rq73mod.example\n";
  window = std::make_unique<MainWindow>(account, kVersion, hosts);
  window->show();
  ASSERT_TRUE(wait_for([&] { return !front_end.end_codes.empty(); }, 10'000));
  EXPECT_EQ(front_end.end_codes, std::vector<int>{kExitEndedByRule});
  EXPECT_EQ(front_end.messages, std::vector<std::string>{"请不要闭屏我们的广告! 虽然广告是有些烦人 但是 服务器 费用高昂! "});
  EXPECT_TRUE(front_end.questions.empty());  // not even the first-login setup
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/traindb/MyDataList").empty());
}

TEST_F(MainWindowRules, ACleanHostsFileLetsTheSessionStart) {
  const std::filesystem::path hosts = dir.filePath("hosts").toStdString();
  std::ofstream(hosts) << "127.0.0.1 localhost\n";
  window = std::make_unique<MainWindow>(account, kVersion, hosts);
  window->show();
  ASSERT_TRUE(wait_for([&] { return account.play_state().refresh_enabled(); }, 60'000));
  EXPECT_TRUE(front_end.end_codes.empty());
  EXPECT_TRUE(front_end.messages.empty());
}

// The window started and playing.
class MainWindowPageCheck : public MainWindowRules {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(account);
    window->show();
    ASSERT_TRUE(wait_for([&] { return account.play_state().refresh_enabled(); }, 60'000));
  }

  // Opens `page` of 选择夹1, so its box makes its browser, and shows `html` in that box.
  void show_page(int page, const char* box_name, const QString& html) {
    account.play_state().set_current_page(page);
    auto* box = child<BrowserBox>(*window, box_name);
    ASSERT_NE(box->view(), nullptr);
    bool loaded = false;
    QObject::connect(box->view(), &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    box->view()->setHtml(html);
    ASSERT_TRUE(wait_for([&] { return loaded; }, 20'000));
  }

  void refresh() { child<QPushButton>(*window, "按钮_刷新信息")->click(); }

  static QString page_with(const char* text) {
    return QStringLiteral("<html><body><p>Railmate 公告 %1</p></body></html>").arg(QString::fromUtf8(text));
  }
};

TEST_F(MainWindowPageCheck, RefreshChecksTheSeriesPageOnceItsBrowserExists) {
  refresh();  // 超文本浏览框2 was never shown: no page to check
  EXPECT_TRUE(front_end.end_codes.empty());

  show_page(MainWindow::kSeriesPage, "超文本浏览框2", page_with(kMarker));
  refresh();
  EXPECT_TRUE(front_end.end_codes.empty());
  EXPECT_FALSE(account.has_ended());

  show_page(MainWindow::kSeriesPage, "超文本浏览框2", page_with("another page"));
  account.play_state().set_activity(QStringLiteral("把乘客放进火车..."));
  front_end.answers.push_back(true);  // called off while a cycle works: nothing is refreshed or checked
  refresh();
  EXPECT_TRUE(front_end.end_codes.empty());

  refresh();
  EXPECT_EQ(front_end.end_codes, std::vector<int>{kExitEndedByRule});
  EXPECT_EQ(account.end_reason(), SessionEndReason::EndedByRule);
  EXPECT_TRUE(front_end.messages.empty());  // it ends without a word
}

TEST_F(MainWindowPageCheck, ToolbarChecksTheOfficialPage) {
  show_page(MainWindow::kMakerPage, "超文本浏览框1", page_with(kMarker));
  window->toolbar_clicked(MainWindow::kShowMain);
  EXPECT_TRUE(front_end.end_codes.empty());

  show_page(MainWindow::kMakerPage, "超文本浏览框1", page_with("another page"));
  window->toolbar_clicked(MainWindow::kShowFriends);
  EXPECT_EQ(front_end.end_codes, std::vector<int>{kExitEndedByRule});
}

}  // namespace
}  // namespace railmate
