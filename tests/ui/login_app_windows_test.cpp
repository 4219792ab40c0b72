// From the login window to the playing main window and back by switching the user.
#include "login_window_test_support.h"

#include "app_gui.h"
#include "login_window.h"
#include "main_window.h"

#include "automation/hangup.h"

#include <QComboBox>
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

  GuiApp app{engine};
};

TEST_F(AppWindows, LoginOpensThePlayingMainWindowAndSwitchingUserComesBack) {
  QPointer<LoginWindow> login = app.open_login_window();
  log_in(*login);
  ASSERT_TRUE(wait_for([&] { return app.main_window() != nullptr && engine.hangup().cycle().running(); }, 20000))
      << ::testing::PrintToString(front_end.messages);
  EXPECT_TRUE(app.main_window()->isVisible());
  EXPECT_TRUE(wait_for([&] { return login.isNull(); }));  // the login window is gone

  QPointer<QWidget> main = app.main_window();
  front_end.answers = {false};
  static_cast<MainWindow*>(main.data())->toolbar_clicked(MainWindow::kSwitchUser);
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(engine.hangup().cycle().running());

  front_end.answers = {true};
  static_cast<MainWindow*>(main.data())->toolbar_clicked(MainWindow::kSwitchUser);
  EXPECT_EQ(front_end.questions.back(), "是否进行切换用户?");
  ASSERT_TRUE(wait_for([&] { return main.isNull(); }));
  EXPECT_FALSE(engine.hangup().cycle().running());
  EXPECT_NE(visible_login_window(), nullptr);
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
  ASSERT_TRUE(wait_for([&] { return app.main_window() != nullptr && engine.hangup().cycle().running(); }, 20000))
      << ::testing::PrintToString(front_end.messages);
  EXPECT_EQ(app.main_window()->windowTitle().toStdString(), "Railmate v5.5(可更新) beta");
}

}  // namespace
}  // namespace railmate
