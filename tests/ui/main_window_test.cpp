#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "main_window_fixture.h"
#include "notice_ticker.h"
#include "views/clickable_label.h"

namespace railmate {
namespace {

using testing_support::child;
using testing_support::click_label;
using testing_support::MainWindowFixture;

const std::string kSetupQuestion = "首次登录 是否进行软件设置?\r\n按否 将使用默认设置!";
const std::string kCancelQuestion = "是否取消本次修改?";

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowFixture fixture;
  // One id for both the settings section and the window's state, so that they speak of the same
  // account.
  std::string qq = "10001";

  // A window for an account whose first-login setup is done, unless `first_login` says otherwise.
  std::unique_ptr<MainWindow> make_window(bool first_login = false) {
    // Has to come before state(), which copies the account's settings for the window.
    if (!first_login) fixture.settings.set_first_login_pending(qq, false);
    return std::make_unique<MainWindow>(fixture.state(qq));
  }
  void click(const MainWindow& window, const char* button) { child<QPushButton>(window, button)->click(); }
  int page(const MainWindow& window) { return child<QTabWidget>(window, "选择夹1")->currentIndex(); }
};

TEST_F(MainWindowTest, FirstLoginAnsweredNoAsksAgainNextTimeAndKeepsDefaults) {
  // Answers the setup question with No. The account stays pending, so the second window below has
  // to ask again.
  fixture.front_end.answers = {false};
  auto window = make_window(true);
  window->start();
  EXPECT_EQ(fixture.front_end.questions, std::vector<std::string>{kSetupQuestion});
  EXPECT_TRUE(fixture.settings.account(qq).first_login_pending);
  EXPECT_EQ(page(*window), MainWindow::kMainPage);

  fixture.front_end.answers = {false};
  auto next = std::make_unique<MainWindow>(fixture.state(qq));
  next->start();
  // The recorder is shared by both windows: one question from each.
  EXPECT_EQ(fixture.front_end.questions.size(), 2u);
}

TEST_F(MainWindowTest, FirstLoginAnsweredYesWaitsOnTheSettingsPageUntilSaved) {
  fixture.front_end.answers = {true};
  auto window = make_window(true);
  // Stays -1 if the queued step never runs, which the page check below would report.
  int page_while_waiting = -1;
  // Queued before start() because start() does not return while the setup is waiting. The step
  // runs inside that wait, notes the page and presses the save button, which lets start() finish.
  QTimer::singleShot(0, window.get(), [&] {
    page_while_waiting = page(*window);
    click(*window, "按钮3");
  });
  window->start();
  EXPECT_EQ(page_while_waiting, MainWindow::kSettingsPage);
  EXPECT_EQ(page(*window), MainWindow::kMainPage);
  EXPECT_FALSE(fixture.settings.account(qq).first_login_pending);
  EXPECT_EQ(fixture.front_end.messages, std::vector<std::string>{"保存成功!"});
}

TEST_F(MainWindowTest, FirstLoginSetupGivenUpThroughTheToolbar) {
  fixture.front_end.answers = {true, true};  // the setup, then giving it up
  auto window = make_window(true);
  // Leaving the settings page by the toolbar raises the cancel question, and the second queued Yes
  // accepts it. The window still ends on the main page and not on the friends page that was
  // clicked, because start() finishes there.
  QTimer::singleShot(0, window.get(), [&] { window->toolbar_clicked(MainWindow::kShowFriends); });
  window->start();
  EXPECT_EQ(fixture.front_end.questions, (std::vector<std::string>{kSetupQuestion, kCancelQuestion}));
  EXPECT_EQ(page(*window), MainWindow::kMainPage);
  EXPECT_TRUE(fixture.front_end.messages.empty());  // nothing saved
  // Giving up the setup also settles it, unlike answering No to the first question, which leaves
  // it pending.
  EXPECT_FALSE(fixture.settings.account(qq).first_login_pending);
}

TEST_F(MainWindowTest, SetupAlreadyAcceptedAsksNothing) {
  auto window = make_window();
  window->start();
  EXPECT_TRUE(fixture.front_end.questions.empty());
  EXPECT_EQ(fixture.log.lines().size(), 3u);  // the welcome lines
}

TEST_F(MainWindowTest, ToolbarOnTheSettingsPageAsksUntilSavedOrGivenUp) {
  auto window = make_window();
  // The steps run on one window and build on each other, so their order matters. The question
  // count is a running total: 0, 1, 2, 2, 2. Once the user has agreed to leave without saving, the
  // last step shows that leaving the settings page again asks nothing.
  const struct {
    int toolbar_button;
    std::vector<bool> answers;
    int page_after;
    size_t questions_after;
  } steps[] = {
      {MainWindow::kShowSettings, {}, MainWindow::kSettingsPage, 0},            // not on the page yet
      {MainWindow::kShowMain, {false}, MainWindow::kSettingsPage, 1},           // No: stays
      {MainWindow::kShowCollections, {true}, MainWindow::kCollectionsPage, 2},  // Yes: goes
      {MainWindow::kShowSettings, {}, MainWindow::kSettingsPage, 2},
      {MainWindow::kShowSeries, {}, MainWindow::kSeriesPage, 2},  // never again
  };
  for (const auto& step : steps) {
    // Replaces the queue at each step, so an answer left over from one step cannot serve the next.
    fixture.front_end.answers.assign(step.answers.begin(), step.answers.end());
    window->toolbar_clicked(step.toolbar_button);
    EXPECT_EQ(page(*window), step.page_after) << step.toolbar_button;
    EXPECT_EQ(fixture.front_end.questions.size(), step.questions_after) << step.toolbar_button;
  }
  for (const std::string& question : fixture.front_end.questions) EXPECT_EQ(question, kCancelQuestion);
}

TEST_F(MainWindowTest, ToolbarAfterASaveNeverAsks) {
  auto window = make_window();
  window->toolbar_clicked(MainWindow::kShowSettings);
  // Saving has the same effect as giving up: the page can then be left without a question.
  click(*window, "按钮3");
  window->toolbar_clicked(MainWindow::kShowHelp);
  EXPECT_EQ(page(*window), MainWindow::kHelpPage);
  EXPECT_TRUE(fixture.front_end.questions.empty());
}

TEST_F(MainWindowTest, SwitchUserAnsweredNoChangesNothing) {
  auto window = make_window();
  window->show();
  // Moves off the main page first, so that the page check below would notice a jump back to it.
  window->toolbar_clicked(MainWindow::kShowFriends);
  fixture.front_end.answers = {false};
  window->toolbar_clicked(MainWindow::kSwitchUser);
  EXPECT_EQ(fixture.front_end.questions, std::vector<std::string>{"是否进行切换用户?"});
  EXPECT_EQ(page(*window), MainWindow::kFriendsPage);
  EXPECT_EQ(fixture.actions.user_switches, 0);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, SwitchUserEndsTheSessionAndClosesWithoutAskingToQuit) {
  auto window = make_window();
  window->show();
  fixture.front_end.answers = {true};
  window->toolbar_clicked(MainWindow::kSwitchUser);
  EXPECT_EQ(fixture.actions.user_switches, 1);
  EXPECT_EQ(fixture.actions.program_ends, 0);  // another account comes
  EXPECT_FALSE(window->isVisible());
  // Only the switch question was asked: closing for a switch of user has to get past the quit
  // question that an ordinary close raises.
  EXPECT_EQ(fixture.front_end.questions, std::vector<std::string>{"是否进行切换用户?"});
}

TEST_F(MainWindowTest, ClosingAsksThenEndsTheProgram) {
  auto window = make_window();
  window->show();
  fixture.front_end.answers = {false};
  // close() returns false when the window refuses the close event, so the window stays and the
  // program goes on.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(fixture.actions.program_ends, 0);

  fixture.front_end.answers = {true};
  EXPECT_TRUE(window->close());
  EXPECT_EQ(fixture.actions.program_ends, 1);
  // The question comes with each attempt; an earlier No is not remembered.
  EXPECT_EQ(fixture.front_end.questions, (std::vector<std::string>{"是否退出软件?", "是否退出软件?"}));
}

TEST_F(MainWindowTest, OtherToolbarButtonsShowTheirPagesOrOpenTheMakerSite) {
  auto window = make_window();
  // The main page comes last because the window starts on it; at the front, its step would pass
  // without any change of page.
  const std::pair<int, int> pages[] = {{MainWindow::kShowFriends, MainWindow::kFriendsPage},
                                       {MainWindow::kShowHelp, MainWindow::kHelpPage},
                                       {MainWindow::kShowCollections, MainWindow::kCollectionsPage},
                                       {MainWindow::kShowSeries, MainWindow::kSeriesPage},
                                       {MainWindow::kShowMain, MainWindow::kMainPage}};
  for (const auto& [button, expected] : pages) {
    window->toolbar_clicked(button);
    EXPECT_EQ(page(*window), expected) << button;
    // The tab widget and the play state have to agree, since other code reads or sets the page
    // through the play state.
    EXPECT_EQ(fixture.play.current_page(), expected) << button;
  }
  window->toolbar_clicked(MainWindow::kOpenMakerSite);
  // The button appends "?l" to the configured site address.
  EXPECT_EQ(fixture.front_end.opened, std::vector<std::string>{"http://maker.example/?l"});
}

TEST_F(MainWindowTest, EnlargingTheLogTwiceBringsBackTheLayout) {
  auto window = make_window();
  auto* group = child<QGroupBox>(*window, "分组框2");
  auto* list = child<QListView>(*window, "列表框1");
  auto* label = child<ClickableLabel>(*window, "最大化");
  const QRect group_before = group->geometry();
  const QRect list_before = list->geometry();
  const QPoint label_before = label->pos();
  // Pins the starting layout to numbers, so the comparison after the second click is with a known
  // rectangle.
  EXPECT_EQ(group_before, QRect(7, 385, 746, 137));

  click_label(label);
  // The label names what the next click will do, so it reads 最小化 while the log is enlarged.
  EXPECT_EQ(label->text(), QStringLiteral("最小化"));
  EXPECT_EQ(group->geometry(), QRect(6, 23, 754, 500));
  EXPECT_EQ(list->geometry(), QRect(6, 13, 740, 480));
  EXPECT_EQ(label->pos(), QPoint(712, 20));

  click_label(label);
  EXPECT_EQ(label->text(), QStringLiteral("最大化"));
  EXPECT_EQ(group->geometry(), group_before);
  EXPECT_EQ(list->geometry(), list_before);
  EXPECT_EQ(label->pos(), label_before);
}

TEST_F(MainWindowTest, RewardButtonsShowThePageAndPassClicksOn) {
  // Set before the window exists, to show that it picks up the present state; button 4 changes
  // later, to show that it also follows updates.
  fixture.rewards.set_button(0, RewardButton{QStringLiteral("x500 金币"), QStringLiteral("0"), true});
  auto window = make_window();
  auto* first = child<QPushButton>(*window, "按钮_奖励_1");
  // The widget names count from 1 and the page from 0, so 按钮_奖励_5 belongs to index 4.
  auto* fifth = child<QPushButton>(*window, "按钮_奖励_5");
  EXPECT_EQ(first->text(), QStringLiteral("x500 金币"));

  fixture.rewards.set_button(4, RewardButton{QStringLiteral("极速燃油 x1"), QStringLiteral("7"), false});
  EXPECT_EQ(fifth->text(), QStringLiteral("极速燃油 x1"));
  EXPECT_FALSE(fifth->isEnabled());

  std::vector<int> clicked;
  QObject::connect(&fixture.rewards, &RewardPage::button_clicked, [&](int index) { clicked.push_back(index); });
  fifth->click();  // disabled: nothing
  fixture.rewards.set_button(4, RewardButton{QStringLiteral("极速燃油 x1"), QStringLiteral("7"), true});
  fifth->click();
  first->click();
  // The click on the disabled button left nothing, so the list holds only the later two, in the
  // order clicked.
  EXPECT_EQ(clicked, (std::vector<int>{4, 0}));

  fixture.rewards.set_claims_text(QStringLiteral("今天还可以领取 1 次"));
  EXPECT_EQ(child<QLabel>(*window, "标签9")->text(), QStringLiteral("今天还可以领取 1 次"));
}

TEST_F(MainWindowTest, HangupButtonFollowsThePlayState) {
  auto window = make_window();
  auto* button = child<QPushButton>(*window, "按钮_挂机");
  EXPECT_EQ(button->text(), QStringLiteral("开始挂机"));
  EXPECT_FALSE(button->isEnabled());  // until the start sequence enables it

  fixture.play.set_hangup_enabled(true);
  // The click goes to the recording actions, which flip the play state; the new caption comes back
  // from there and is not set by the click alone.
  button->click();
  EXPECT_EQ(fixture.actions.toggles, 1);
  EXPECT_EQ(button->text(), QStringLiteral("取消挂机"));
  button->click();
  EXPECT_EQ(button->text(), QStringLiteral("开始挂机"));

  fixture.play.set_status(PlayState::kActivityPart, QStringLiteral("正在挂机。"));
  auto* status = child<QStatusBar>(*window, "状态条1");
  EXPECT_EQ(status->findChild<QLabel*>(QStringLiteral("状态条1_3"))->text(), QStringLiteral("正在挂机。"));
  // The first number of the totals is what the EXP label shows.
  fixture.play.add_to_totals(120, 0);
  EXPECT_EQ(child<QLabel>(*window, "标签_EXP")->text(), QStringLiteral("120"));
}

TEST_F(MainWindowTest, StatusPictureShowsTheSiteInUse) {
  auto window = make_window();
  auto* picture = child<QLabel>(*window, "当前状态");
  EXPECT_TRUE(picture->pixmap().isNull());  // before the first full start
  EXPECT_TRUE(picture->toolTip().isEmpty());

  fixture.play.set_game_site(GameSite::Qzone);
  const QImage qzone = picture->pixmap().toImage();
  EXPECT_FALSE(qzone.isNull());
  EXPECT_EQ(picture->toolTip(), QStringLiteral("空间"));
  fixture.play.set_game_site(GameSite::Alumni);
  EXPECT_FALSE(picture->pixmap().isNull());
  EXPECT_NE(picture->pixmap().toImage(), qzone);  // the other site's picture
  EXPECT_EQ(picture->toolTip(), QStringLiteral("校友"));
}

TEST_F(MainWindowTest, SafeModeBoxTakesTheHangupsAnswerAndFollowsTheSetting) {
  auto window = make_window();
  auto* box = child<QCheckBox>(*window, "选择框17");
  EXPECT_TRUE(box->isChecked());            // a new account's default
  fixture.actions.safe_mode_answer = true;  // the hang-up asked and kept it on
  // The click clears the box, the window passes that on and gets true back, so the box has to be
  // ticked again. The answer wins over the click.
  box->click();
  EXPECT_TRUE(box->isChecked());
  fixture.settings.set_safe_mode(qq, false);
  EXPECT_FALSE(box->isChecked());
  // Sets the opposite of what the box shows, so a window that listened to the wrong account would
  // tick it.
  fixture.settings.set_safe_mode("20002", true);  // another account's section
  EXPECT_FALSE(box->isChecked());
}

TEST_F(MainWindowTest, PlayerBoxesFollowTheSummary) {
  auto window = make_window();
  fixture.summary.set_money(12345);
  fixture.summary.set_name(QStringLiteral("小镇站长"));
  EXPECT_EQ(child<QLineEdit>(*window, "编辑框_金钱")->text(), QStringLiteral("12345"));
  EXPECT_EQ(child<QLineEdit>(*window, "编辑框_名字")->text(), QStringLiteral("小镇站长"));
  auto* vip = child<QLabel>(*window, "qz_vip_icon_xl");
  // The window is not shown in this test, so only the icon's own hidden flag can be checked.
  EXPECT_TRUE(vip->isHidden());
  fixture.summary.set_vip(true);
  EXPECT_FALSE(vip->isHidden());
}

TEST_F(MainWindowTest, NoticeLinesRestThreeSecondsAndWrapAround) {
  auto window = make_window();
  auto* notice = child<QLabel>(*window, "透明标签");
  auto* ticker = notice->findChild<NoticeTicker*>();
  ASSERT_NE(ticker, nullptr);
  const QStringList lines = notice_lines(QStringLiteral("5.5"));
  EXPECT_EQ(notice->text(), lines[0]);
  // One tick short of the full rest, so the line must not have moved; the next tick makes the
  // first step.
  for (int tick = 0; tick < NoticeTicker::kRestTicks - 1; ++tick) ticker->tick();
  EXPECT_EQ(notice->y(), 0);  // still resting
  ticker->tick();
  EXPECT_EQ(notice->y(), -1);
  // 25 steps up and out, the next line enters from below in 24 steps: 79 ticks a line.
  for (int tick = 0; tick < 25; ++tick) ticker->tick();
  EXPECT_EQ(notice->text(), lines[1]);
  EXPECT_EQ(notice->y(), NoticeTicker::kEntry);
  for (int tick = 0; tick < 24; ++tick) ticker->tick();
  EXPECT_EQ(notice->y(), 0);
  for (int line = 2; line <= lines.size(); ++line) {
    for (int tick = 0; tick < 79; ++tick) ticker->tick();
  }
  EXPECT_EQ(notice->text(), lines[0]);
  EXPECT_EQ(lines.back(), QStringLiteral("与作者无关"));
}

TEST_F(MainWindowTest, MinimisingWithoutANotificationAreaNeverHidesTheWindow) {
  auto window = make_window();
  window->show();
  window->setWindowState(Qt::WindowMinimized);
  // Lets the window handle the change of state before the check. A minimised window still counts
  // as visible in Qt, so false here would mean that it had been hidden with no icon to bring it
  // back.
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace railmate
