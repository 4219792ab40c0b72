// The login window against the simulator: captions and layouts, logging in, picture codes, saved
// accounts, the site boxes, the update notice and one program per account.
#include "login_window_test_support.h"

#include "app_account_lock.h"
#include "login_window.h"

#include "engine/account_login.h"
#include "login/login_flow.h"
#include "login/saved_passwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace railmate {
namespace {

using testing_support::child;
using testing_support::SimulatedLogin;
using testing_support::wait_for;

// Drives the login window through its named controls and checks what a click on 按钮登录 leads to.
// Outcomes are read in three places: the logged_in signal, the messages given to the front end,
// and the /login requests the simulator recorded. Logging in finishes within click(), so those
// tests check at once, while the version check answers later and needs wait_for. Derived fixtures
// change just the starting point, with saved accounts or a newer version on offer. A signal
// counter has to exist before the click it is meant to count.
const QRect kCompactButton(42, 89, 216, 96);
// The button's place once a picture code is asked for: it starts 54 pixels lower (143 against 89)
// and shrinks from 96 to 40 high, so its lower edge stays close, at 183 instead of 185.
const QRect kCodeButton(42, 143, 216, 40);

// How often the window handed a login over.
struct LoginCount {
  explicit LoginCount(LoginWindow& window) {
    QObject::connect(&window, &LoginWindow::logged_in, [this] { ++count; });
  }
  int count = 0;
};

class LoginWindowTest : public SimulatedLogin {
 protected:
  // Here extra is settings text in sections, which SavedAccountLogin uses to start with accounts
  // already saved.
  explicit LoginWindowTest(sim::SimulatorOptions options = simulator_options(), std::string extra = {})
      : SimulatedLogin(std::move(options), std::move(extra)) {}

  // The window as the user sees it; `lock` as the program gives it.
  std::unique_ptr<LoginWindow> open(AccountLock* lock = nullptr) {
    // The lock remains the caller's and is passed as a plain pointer, so declare it before the
    // window to have it destroyed after. Without one the window gets null.
    auto window = std::make_unique<LoginWindow>(engine, lock);
    window->show();
    return window;
  }

  void type(QWidget& window, const char* account, const char* password) {
    // Sets the text without choosing a list entry, so it also works for an account that was never
    // saved.
    child<QComboBox>(window, "组合框账号")->setEditText(QString::fromUtf8(account));
    child<QLineEdit>(window, "编辑框密码")->setText(QString::fromUtf8(password));
  }

  // Counts attempts that reached the server, whether or not they succeeded. Zero therefore proves
  // that a refusal came from the window itself.
  size_t logins() { return simulator.main_server().recorder().with_path("/login").size(); }
};

TEST_F(LoginWindowTest, OpensWithItsCaptionsInTheCompactLayout) {
  auto window = open();
  EXPECT_EQ(window->windowTitle(), "Railmate - 登录");
  auto* tabs = child<QTabWidget>(*window, "选择夹1");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "普通登录");
  EXPECT_EQ(tabs->tabText(1), "快速登录");
  struct Caption {
    const char* name;
    const char* text;
  };
  for (const Caption& c : {Caption{"按钮登录", "登录"}, Caption{"选择框1", "空间"}, Caption{"选择框2", "校友"},
                           Caption{"选择框3", "线路管理(取消能快速进入游戏)"}, Caption{"按钮_更新", "确认 - 更新"},
                           Caption{"按钮_取消", "取消 - 更新"}}) {
    // QAbstractButton is the common base of push buttons and check boxes, so one table serves
    // both.
    EXPECT_EQ(child<QAbstractButton>(*window, c.name)->text(), QString::fromUtf8(c.text)) << c.name;
  }
  EXPECT_EQ(child<QLabel>(*window, "标签3")->text(), "↓请输入验证码↓");
  EXPECT_EQ(child<QPushButton>(*window, "按钮登录")->geometry(), kCompactButton);
  EXPECT_FALSE(child<QLineEdit>(*window, "编辑框3")->isVisible());
  EXPECT_TRUE(child<QCheckBox>(*window, "选择框1")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(*window, "选择框2")->isChecked());
  // the quick-login browser waits until its tab is shown
  EXPECT_NE(window->findChild<QWidget*>("超文本浏览框1"), nullptr);
  // findChildren searches at every depth, so 0 means that no browser view has been created inside
  // the box yet.
  EXPECT_EQ(window->findChild<QWidget*>("超文本浏览框1")->findChildren<QWidget*>().size(), 0);
}

TEST_F(LoginWindowTest, LoginHandsTheAccountOverAndKeepsTheBoxesChoices) {
  auto window = open();
  const LoginCount logged_in(*window);
  type(*window, "10001", "railmate");
  child<QCheckBox>(*window, "选择框3")->setChecked(false);
  child<QPushButton>(*window, "按钮登录")->click();

  // Fatal on failure, because the lines below dereference the flow's login result, which is empty
  // without a login.
  ASSERT_EQ(logged_in.count, 1) << ::testing::PrintToString(front_end.messages);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->login().flow().logged_in()->qq, "10001");
  // The box unticked above is stored as "0" in the account's own section.
  EXPECT_EQ(engine.store().read("10001", "进行线路"), "0");
  EXPECT_EQ(engine.passwords().load("10001"), "railmate");
  // click() works on a hidden button as long as it is enabled, so the count of 1 below does test
  // the window's own guard.
  child<QPushButton>(*window, "按钮登录")->click();  // the window is done: no second login
  EXPECT_EQ(logins(), 1u);
}

TEST_F(LoginWindowTest, EmptyPasswordIsRefusedWithoutARequest) {
  auto window = open();
  type(*window, "10001", "");
  child<QPushButton>(*window, "按钮登录")->click();
  // Comparing the whole vector also rules out a second message.
  EXPECT_EQ(front_end.messages, std::vector<std::string>{"请填写完整信息!"});
  EXPECT_EQ(logins(), 0u);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(LoginWindowTest, PictureCodeLayoutShowsThePictureAndTakesTheTypedCode) {
  auto window = open();
  const LoginCount logged_in(*window);
  type(*window, "10002", "railmate");
  auto* button = child<QPushButton>(*window, "按钮登录");
  button->click();

  EXPECT_EQ(logged_in.count, 0);
  EXPECT_EQ(button->geometry(), kCodeButton);
  EXPECT_TRUE(child<QLabel>(*window, "标签3")->isVisible());
  auto* code = child<QLineEdit>(*window, "编辑框3");
  EXPECT_TRUE(code->isVisible());
  EXPECT_TRUE(code->text().isEmpty());
  auto* picture = child<QLabel>(*window, "图片框1");
  EXPECT_TRUE(picture->isVisible());
  EXPECT_FALSE(picture->pixmap().isNull());
  EXPECT_EQ(button->text(), "登录");
  // A disabled button ignores click(), so the second attempt below depends on this.
  EXPECT_TRUE(button->isEnabled());

  // Read after the first click, since that login is what makes the simulator ask for a code. If
  // none was issued, value_or passes empty text instead of reading an empty optional.
  code->setText(QString::fromStdString(simulator.qq_accounts().issued_code("10002").value_or("")));
  button->click();
  ASSERT_EQ(logged_in.count, 1) << ::testing::PrintToString(front_end.messages);
  EXPECT_EQ(window->login().flow().logged_in()->qq, "10002");
}

TEST_F(LoginWindowTest, WrongPasswordPutsThePlaceholderBack) {
  auto window = open();
  type(*window, "10001", "wrong");
  child<QPushButton>(*window, "按钮登录")->click();
  EXPECT_EQ(front_end.messages.size(), 1u);
  // The typed "wrong" has to be gone from the field.
  EXPECT_EQ(child<QLineEdit>(*window, "编辑框密码")->text().toStdString(), LoginFlow::kSavedPasswordPlaceholder);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(LoginWindowTest, SiteBoxesKeepOneTicked) {
  // One click and the state of both boxes after it. Each row starts from the state the previous
  // one left, so the rows can't be reordered.
  struct Click {
    const char* box;
    bool qzone_after;
    bool alumni_after;
  };
  auto window = open();
  // starting from 空间 alone: unticking it ticks 校友; ticking 空间 again gives both; unticking
  // 校友 leaves 空间; unticking 空间 then ticks 校友, and unticking 校友 brings 空间 back.
  for (const Click& c : {Click{"选择框1", false, true}, Click{"选择框1", true, true}, Click{"选择框2", true, false},
                         Click{"选择框1", false, true}, Click{"选择框2", true, false}}) {
    child<QCheckBox>(*window, c.box)->click();
    EXPECT_EQ(child<QCheckBox>(*window, "选择框1")->isChecked(), c.qzone_after) << c.box;
    EXPECT_EQ(child<QCheckBox>(*window, "选择框2")->isChecked(), c.alumni_after) << c.box;
    // The flow has to agree with the boxes after each click, as it holds the site choice used for
    // the login.
    EXPECT_EQ(window->login().flow().site_qzone(), c.qzone_after);
    EXPECT_EQ(window->login().flow().site_alumni(), c.alumni_after);
  }
}

TEST_F(LoginWindowTest, BothSitesAreRememberedAtLogin) {
  auto window = open();
  // 空间 is ticked from the start, so this one click gives both sites.
  child<QCheckBox>(*window, "选择框2")->click();
  type(*window, "10001", "railmate");
  child<QPushButton>(*window, "按钮登录")->click();
  ASSERT_TRUE(window->login().flow().logged_in().has_value());
  EXPECT_EQ(engine.store().read("10001", "空间校友"), "1");
}

class SavedAccountLogin : public LoginWindowTest {
 protected:
  SavedAccountLogin() : LoginWindowTest(simulator_options(), "[100]\nTime=2\n[10001]\nTime=2\n") {}
};

TEST_F(SavedAccountLogin, ChosenAccountLogsInWithThePlaceholder) {
  // Stored before the login, because the field will hold just the placeholder and the real
  // password has to come from here.
  engine.passwords().save("10001", "railmate");
  auto window = open();
  auto* accounts = child<QComboBox>(*window, "组合框账号");
  ASSERT_EQ(accounts->count(), 1);  // a section numbered 123 or below is no account
  EXPECT_EQ(accounts->itemText(0), "10001");

  accounts->setCurrentIndex(0);
  // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the test sends
  // it itself.
  emit accounts->activated(0);
  EXPECT_EQ(child<QLineEdit>(*window, "编辑框密码")->text().toStdString(), LoginFlow::kSavedPasswordPlaceholder);
  const LoginCount logged_in(*window);
  child<QPushButton>(*window, "按钮登录")->click();
  ASSERT_EQ(logged_in.count, 1) << ::testing::PrintToString(front_end.messages);
}

class UpdateNotice : public LoginWindowTest {
 protected:
  UpdateNotice() : LoginWindowTest(simulator_options("6.0")) {}
};

TEST_F(UpdateNotice, UncoversTheNoticeUntilItIsDeclined) {
  auto window = open();
  auto* tabs = child<QTabWidget>(*window, "选择夹1");
  // The notice is uncovered by hiding the tabs, which happens when the version answer arrives,
  // some time after the window opens.
  ASSERT_TRUE(wait_for([&] { return !tabs->isVisible(); }));
  EXPECT_EQ(child<QLabel>(*window, "标签_up")->text(), "Railmate提醒:   发现新版本! v6.0 beta!");
  child<QPushButton>(*window, "按钮_取消")->click();
  EXPECT_TRUE(tabs->isVisible());
}

TEST_F(LoginWindowTest, CurrentVersionShowsNoNotice) {
  auto window = open();
  ASSERT_TRUE(wait_for([&] { return !simulator.main_server().recorder().with_path("/maker/version").empty(); }));
  // The condition is never true, so this is a plain pause. Without it the check below could pass
  // before a notice had time to appear.
  wait_for([] { return false; }, 200);  // the answer's way back to the window
  EXPECT_TRUE(child<QTabWidget>(*window, "选择夹1")->isVisible());
}

TEST_F(LoginWindowTest, AccountPlayedByAnotherProgramIsRefusedBeforeAnyLogin) {
  AccountLock other_program(folder());
  ASSERT_TRUE(other_program.acquire("10001"));
  // Two locks on the same folder stand for two programs, and this one holds no account yet.
  AccountLock ours(folder());
  auto window = open(&ours);
  const LoginCount logged_in(*window);
  type(*window, "10001", "railmate");
  child<QPushButton>(*window, "按钮登录")->click();
  EXPECT_EQ(front_end.messages, std::vector<std::string>{AccountLock::refused_text("10001")});
  EXPECT_EQ(logins(), 0u);
  EXPECT_EQ(logged_in.count, 0);

  // A lock holds one account at a time, so taking 10002 gives 10001 up and the same login can now
  // succeed.
  ASSERT_TRUE(other_program.acquire("10002"));  // the other program moved to another account
  front_end.messages.clear();
  type(*window, "10001", "railmate");
  child<QPushButton>(*window, "按钮登录")->click();
  EXPECT_EQ(logged_in.count, 1) << ::testing::PrintToString(front_end.messages);
  // Logging in made the window take the account in the lock it was given.
  EXPECT_EQ(ours.account(), "10001");
}

}  // namespace
}  // namespace railmate
