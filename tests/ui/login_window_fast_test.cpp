// The quick login in the login window's browser: the passport page, then the quick-login page,
// whose login reaches the HTTP client through the browser's cookies. With RAILMATE_SCREENSHOT_DIR
// set (run under a display with Chinese fonts) the window is saved as login*.png there.
#include "login_window_test_support.h"

#include "engine/account_login.h"

#include "browser_box.h"
#include "browser_runtime.h"
#include "login_window.h"
#include "engine/account_login.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWebEngineView>

namespace railmate {
namespace {

using testing_support::child;
using testing_support::SimulatedLogin;
using testing_support::wait_for;

// The browser's settings must be in place before the test program's application object.
const bool web_engine_prepared = (prepare_web_engine(), true);

constexpr int kPageWaitMs = 20000;

class FastLogin : public SimulatedLogin {
 protected:
  void SetUp() override {
    window = std::make_unique<LoginWindow>(engine);
    QObject::connect(window.get(), &LoginWindow::logged_in, [this] { ++logins; });
    window->show();
  }

  // Shows the quick-login tab and waits for the quick-login page the window brings up.
  QWebEngineView* quick_login_page() {
    child<QTabWidget>(*window, "选择夹1")->setCurrentIndex(1);
    QWebEngineView* view = child<BrowserBox>(*window, "超文本浏览框1")->view();
    if (view == nullptr) return nullptr;
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished,
                     [&loaded, view](bool) { loaded = view->url().path() == "/cgi-bin/qlogin"; });
    if (!wait_for([&] { return loaded; }, kPageWaitMs)) return nullptr;
    return view;
  }

  static void save(QWidget& widget, const char* name) {
    const QString dir = qEnvironmentVariable("RAILMATE_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      EXPECT_TRUE(widget.grab().save(dir + "/" + name));
    }
  }

  std::unique_ptr<LoginWindow> window;
  int logins = 0;
};

TEST_F(FastLogin, QuickLoginPageLogsInThroughTheBrowsersCookies) {
  QWebEngineView* view = quick_login_page();
  ASSERT_NE(view, nullptr) << "the quick-login page never came up";
  EXPECT_FALSE(child<QLabel>(*window, "loading")->isVisible());
  // the passport page came first, and said whom it logs out
  const auto passports = simulator.main_server().recorder().with_path("/passport");
  ASSERT_FALSE(passports.empty());
  EXPECT_NE(passports.front().target.find("action=logout&end&uin="), std::string::npos);
  EXPECT_EQ(logins, 0);

  view->page()->runJavaScript("document.getElementById('qlogin_10001').click();");
  ASSERT_TRUE(wait_for([&] { return logins == 1; }, kPageWaitMs)) << ::testing::PrintToString(front_end.messages);
  EXPECT_EQ(window->login().flow().logged_in()->qq, "10001");
  EXPECT_FALSE(window->login().flow().logged_in()->g_tk.empty());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(engine.store().contains("10001", "Pass"));  // no password in a quick login
}

TEST_F(FastLogin, Screenshots) {
  if (qEnvironmentVariable("RAILMATE_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "RAILMATE_SCREENSHOT_DIR not set";
  wait_for([] { return false; }, 300);  // the version check's answer
  save(*window, "login.png");
  child<QComboBox>(*window, "组合框账号")->setEditText("10002");  // always asked for a picture code
  child<QLineEdit>(*window, "编辑框密码")->setText("railmate");
  child<QPushButton>(*window, "按钮登录")->click();
  ASSERT_TRUE(child<QLineEdit>(*window, "编辑框3")->isVisible());
  save(*window, "login_code.png");
  ASSERT_NE(quick_login_page(), nullptr);
  wait_for([] { return false; }, 500);  // painting
  save(*window, "login_fast.png");
}

}  // namespace
}  // namespace railmate
