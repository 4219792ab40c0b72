// From the login window to the playing main window and back by switching the user.
#include "login_window_test_support.h"

#include "program_windows.h"
#include "login_window.h"
#include "main_window.h"

#include "automation/hangup.h"
#include "automation/reward_page.h"
#include "core/clock.h"
#include "core/settings_facade.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "session/game_client.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace railmate {
namespace {

using testing_support::child;
using testing_support::SimulatedLogin;
using testing_support::wait_for;

LoginWindow* visible_login_window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* login = qobject_cast<LoginWindow*>(widget); login && login->isVisible()) return login;
  }
  return nullptr;
}

class AppWindows : public SimulatedLogin {
 protected:
  explicit AppWindows(sim::SimulatorOptions options = simulator_options()) : SimulatedLogin(std::move(options)) {}
  void SetUp() override { engine.set_unattended(true); }  // pages that wait for a person go on

  LoginWindow* log_in(LoginWindow& window) {
    child<QComboBox>(window, "组合框账号")->setEditText("10001");
    child<QLineEdit>(window, "编辑框密码")->setText("railmate");
    child<QPushButton>(window, "按钮登录")->click();
    return &window;
  }

  ProgramWindows app{engine};

  // The session of the account that plays now, if any.
  AccountSession* playing() const {
    const std::vector<AccountSession*> sessions = engine.sessions();
    return sessions.empty() ? nullptr : sessions.back();
  }
};

TEST_F(AppWindows, LoginOpensThePlayingMainWindowAndSwitchingUserComesBack) {
  QPointer<LoginWindow> login = app.open_login_window();
  log_in(*login);
  ASSERT_TRUE(wait_for([&] { return app.main_window() != nullptr && playing() && playing()->hangup().cycle().running(); }, 20000))
      << ::testing::PrintToString(front_end.messages);
  EXPECT_TRUE(app.main_window()->isVisible());
  EXPECT_TRUE(wait_for([&] { return login.isNull(); }));  // the login window is gone

  QPointer<QWidget> main = app.main_window();
  front_end.answers = {false};
  static_cast<MainWindow*>(main.data())->toolbar_clicked(MainWindow::kSwitchUser);
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(playing()->hangup().cycle().running());

  front_end.answers = {true};
  static_cast<MainWindow*>(main.data())->toolbar_clicked(MainWindow::kSwitchUser);
  EXPECT_EQ(front_end.questions.back(), "是否进行切换用户?");
  ASSERT_TRUE(wait_for([&] { return main.isNull(); }));
  EXPECT_EQ(playing(), nullptr);  // the account's session has gone with its window
  EXPECT_NE(visible_login_window(), nullptr);
}

// 更改用户 from one account to another: the second gets its own saved data, and nothing of the
// first is visible or written for it.
class AppWindowsWithTwoAccounts : public AppWindows {
 protected:
  static sim::SimulatorOptions two_accounts() {
    sim::SimulatorOptions options = simulator_options();
    options.qq.accounts = sim::demo_qq_accounts(2);
    return options;
  }
  AppWindowsWithTwoAccounts() : AppWindows(two_accounts()) {}

  AccountSession& logged_in_playing(LoginWindow& window, const char* qq) {
    child<QComboBox>(window, "组合框账号")->setEditText(qq);
    child<QLineEdit>(window, "编辑框密码")->setText("railmate");
    child<QPushButton>(window, "按钮登录")->click();
    EXPECT_TRUE(wait_for([&] { return playing() && playing()->qq() == qq && playing()->hangup().cycle().running(); }, 20000))
        << ::testing::PrintToString(front_end.messages);
    return *playing();
  }
};

TEST_F(AppWindowsWithTwoAccounts, TheNextAccountGetsItsOwnSavedDataAndNothingOfThePrevious) {
  // The second account has played before, without the automatic reward claim, so its buttons
  // stay as the game offers them; its houses are known from then.
  Settings saved = engine.settings().account("10003");
  saved.auto_claim_login_reward = false;
  ASSERT_TRUE(engine.settings().save_page("10003", saved));
  AccountSession& earlier = logged_in_playing(*app.open_login_window(), "10003");
  ASSERT_GE(earlier.houses().size(), 3u);
  saved.house_priority = {earlier.houses()[2].building_id, earlier.houses()[0].building_id};
  front_end.answers = {true};
  static_cast<MainWindow*>(app.main_window())->toolbar_clicked(MainWindow::kSwitchUser);
  ASSERT_NE(visible_login_window(), nullptr);

  AccountSession& first = logged_in_playing(*visible_login_window(), "10001");
  auto* first_window = static_cast<MainWindow*>(app.main_window());
  const QPointer<MainWindow> first_alive(first_window);
  // Meanwhile the second account's saved priority, as an earlier 保存 left it.
  ASSERT_TRUE(engine.settings().save_page("10003", saved));
  saved = engine.settings().account("10003");

  // The first account: another priority, other live settings, another page, a train kind.
  child<QComboBox>(*first_window, "组合框_房屋")->setCurrentIndex(1);
  child<QPushButton>(*first_window, "按钮4")->click();
  child<QLineEdit>(*first_window, "编辑框_发送间隔")->setText("7");
  child<QComboBox>(*first_window, "组合框_列车")->setCurrentIndex(1);
  first.play_state().set_current_page(MainWindow::kFriendsPage);
  static_cast<ManualClock&>(engine.clock()).advance_ms(120'000);  // the first account plays a while
  ASSERT_GT(first.game().session().sent_count, 0);
  ASSERT_NE(child<QLabel>(*first_window, "标签_EXP")->text(), "-");

  front_end.answers = {true};
  first_window->toolbar_clicked(MainWindow::kSwitchUser);
  LoginWindow* login = visible_login_window();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(child<QComboBox>(*login, "组合框账号")->currentText().isEmpty());
  EXPECT_TRUE(child<QLineEdit>(*login, "编辑框密码")->text().isEmpty());

  AccountSession& second = logged_in_playing(*login, "10003");
  auto* window = static_cast<MainWindow*>(app.main_window());
  ASSERT_NE(window, nullptr);
  // A window of its own; once the first is gone, the new one may sit at its address.
  ASSERT_TRUE(first_alive.isNull() || first_alive.data() != window);
  // Its saved priority is shown and used for boarding.
  EXPECT_EQ(second.tables().priority.chosen_ids(), saved.house_priority);
  EXPECT_EQ(child<QListView>(*window, "列表框_房屋")->model()->rowCount(), 2);
  const std::vector<int>& order = second.tables().house_order;
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(second.houses()[order[0]].building_id, saved.house_priority[0]);
  EXPECT_EQ(second.houses()[order[1]].building_id, saved.house_priority[1]);
  // Its section is as it was: nothing of the first account was saved into it.
  EXPECT_EQ(engine.settings().account("10003"), saved);
  EXPECT_EQ(second.settings().send_interval_text, saved.send_interval_text);
  EXPECT_EQ(child<QLineEdit>(*window, "编辑框_发送间隔")->text().toStdString(), saved.send_interval_text);
  // Its reward buttons, page, totals and kind box are its own.
  int enabled = 0;
  for (int k = 1; k <= RewardPage::kButtons; ++k) {
    enabled += child<QPushButton>(*window, ("按钮_奖励_" + std::to_string(k)).c_str())->isEnabled();
  }
  EXPECT_GT(enabled, 0);
  EXPECT_EQ(child<QTabWidget>(*window, "选择夹1")->currentIndex(), MainWindow::kMainPage);
  EXPECT_EQ(child<QComboBox>(*window, "组合框_列车")->currentIndex(), -1);
  EXPECT_EQ(second.play_state().exp_total_text(), child<QLabel>(*window, "标签_EXP")->text());
}

class AppWindowsAfterAnUpdateNotice : public AppWindows {
 protected:
  AppWindowsAfterAnUpdateNotice() : AppWindows(simulator_options("6.0")) {}
};

TEST_F(AppWindowsAfterAnUpdateNotice, MainWindowShowsTheVersionAsUpdatable) {
  QPointer<LoginWindow> login = app.open_login_window();
  auto* tabs = child<QTabWidget>(*login, "选择夹1");
  ASSERT_TRUE(wait_for([&] { return !tabs->isVisible(); }));
  child<QPushButton>(*login, "按钮_取消")->click();
  log_in(*login);
  ASSERT_TRUE(wait_for([&] { return app.main_window() != nullptr && playing() && playing()->hangup().cycle().running(); }, 20000))
      << ::testing::PrintToString(front_end.messages);
  EXPECT_EQ(app.main_window()->windowTitle().toStdString(), "Railmate v5.5(可更新) beta");
}

}  // namespace
}  // namespace railmate
