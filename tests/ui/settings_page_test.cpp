#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "main_window_fixture.h"
#include "pages/settings_page.h"

namespace railmate {
namespace {

using testing_support::child;
using testing_support::MainWindowFixture;

// Copies the item texts in list order, so a comparison checks the order as well as the contents.
std::vector<std::string> texts(const ItemListModel& list) {
  std::vector<std::string> out;
  for (const ListItem& item : list.items()) out.push_back(item.text);
  return out;
}

class SettingsPageTest : public ::testing::Test {
 protected:
  MainWindowFixture fixture;
  std::string qq = "10001";

  QString text(const SettingsPage& page, const char* name) { return child<QLineEdit>(page, name)->text(); }
  bool checked(const SettingsPage& page, const char* name) { return child<QCheckBox>(page, name)->isChecked(); }
};

// Nothing is stored for the account before the page is built, so the boxes can only show default
// values.
TEST_F(SettingsPageTest, NewAccountShowsTheDefaults) {
  SettingsPage page(fixture.state(qq));
  const std::pair<const char*, const char*> boxes[] = {
      {"编辑框_发送间隔", "2"},  {"编辑框_旅客间隔", "0"}, {"编辑框_切换间隔", "30"},
      {"编辑框_强制刷新", "10"}, {"编辑框1", "0"},         {"编辑框_连续登陆的关键字", "极速燃油"}};
  for (const auto& [name, expected] : boxes) EXPECT_EQ(text(page, name), QString::fromUtf8(expected)) << name;
  for (const char* name : {"选择框1", "选择框2", "选择框3", "选择框5", "选择框9", "选择框10", "选择框11", "选择框12",
                           "选择框6", "选择框21", "选择框20", "选择框22"}) {
    EXPECT_TRUE(checked(page, name)) << name;
  }
  EXPECT_FALSE(checked(page, "选择框8"));
  EXPECT_FALSE(checked(page, "选择框16"));
}

TEST_F(SettingsPageTest, TheControlsAreTheLiveSettingsAndSaveAsksTheSessionToWriteThem) {
  // Settings, houses and train kinds are put in place before the page is built, so it finds them
  // when it fills its controls.
  fixture.settings.set_safe_mode(qq, false);
  fixture.add_houses();
  fixture.train_kinds.options = {{"蒸汽机车", 0}, {"和谐号", 1}};
  SettingsPage page(fixture.state(qq));
  child<QLineEdit>(page, "编辑框_发送间隔")->setText(QStringLiteral("abc"));
  child<QLineEdit>(page, "编辑框_连续登陆的关键字")->setText(QStringLiteral("金币"));
  child<QCheckBox>(page, "选择框8")->setChecked(true);
  child<QCheckBox>(page, "选择框12")->setChecked(false);
  child<QComboBox>(page, "组合框_列车")->setCurrentIndex(1);
  // The houses start as 面包房, 小屋, 农场, so index 2 moves 农场. The box then falls back to index 0,
  // which the second click uses.
  child<QComboBox>(page, "组合框_房屋")->setCurrentIndex(2);
  child<QPushButton>(page, "按钮4")->click();
  child<QPushButton>(page, "按钮4")->click();  // the first remaining house, 面包房
  EXPECT_EQ(fixture.actions.priority_changes, 2);

  // Live before 保存: what features read has changed, the file has not.
  const Settings& live = fixture.live_settings;
  EXPECT_EQ(live.send_interval_text, "abc");  // as typed
  EXPECT_EQ(live.login_reward_keyword, "金币");
  EXPECT_TRUE(live.auto_upgrade_trains);
  EXPECT_FALSE(live.collect_animal_park);
  EXPECT_EQ(live.upgrade_train_kind, "和谐号");
  EXPECT_FALSE(live.safe_mode);
  // The stored settings still hold the default, which shows that typing alone does not write them.
  EXPECT_EQ(fixture.settings.account(qq).send_interval_text, "2");
  EXPECT_TRUE(fixture.actions.saved.empty());

  child<QPushButton>(page, "按钮3")->click();
  ASSERT_EQ(fixture.actions.saved.size(), 1u);
  EXPECT_EQ(fixture.actions.saved[0].send_interval_text, "abc");
  EXPECT_TRUE(page.setup_done());
  EXPECT_EQ(fixture.front_end.messages, std::vector<std::string>{"保存成功!"});
}

TEST_F(SettingsPageTest, AFileThatCannotBeWrittenIsNotReportedAsSaved) {
  fixture.actions.save_result = false;
  SettingsPage page(fixture.state(qq));
  child<QPushButton>(page, "按钮3")->click();
  ASSERT_EQ(fixture.front_end.messages.size(), 1u);
  EXPECT_NE(fixture.front_end.messages[0], "保存成功!");
  EXPECT_TRUE(page.setup_done());  // the setup does not hang on a disk that refuses
}

// The lists change with each move, so an index means a different house each time. From 面包房, 小屋,
// 农场, index 1 takes 小屋; of the remaining 面包房, 农场, index 1 then takes 农场.
TEST_F(SettingsPageTest, PriorityButtonsMoveHousesAndTellTheSession) {
  fixture.add_houses();
  SettingsPage page(fixture.state(qq));
  auto* others = child<QComboBox>(page, "组合框_房屋");
  auto* chosen = child<QListView>(page, "列表框_房屋");
  const HousePriority& priority = fixture.tables.priority;

  others->setCurrentIndex(1);  // 小屋
  child<QPushButton>(page, "按钮4")->click();
  EXPECT_EQ(texts(priority.chosen()), std::vector<std::string>{"小屋Lv2"});
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"面包房Lv2", "农场Lv2"}));
  EXPECT_EQ(fixture.actions.priority_changes, 1);
  // The box keeps a valid choice after a move, so the button can be clicked again at once.
  EXPECT_EQ(others->currentIndex(), 0);

  others->setCurrentIndex(1);  // 农场
  child<QPushButton>(page, "按钮4")->click();
  EXPECT_EQ(fixture.actions.priority_changes, 2);

  child<QPushButton>(page, "按钮5")->click();  // nothing selected in the list: nothing happens
  EXPECT_EQ(priority.chosen().size(), 2);
  EXPECT_EQ(fixture.actions.priority_changes, 2);
  // The index comes from priority.chosen() itself, which works because the view shows that very
  // model. Row 0 is 小屋, and it returns to the end of the others, not to its old place.
  chosen->setCurrentIndex(priority.chosen().index(0));
  child<QPushButton>(page, "按钮5")->click();
  EXPECT_EQ(texts(priority.chosen()), std::vector<std::string>{"农场Lv2"});
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"面包房Lv2", "小屋Lv2"}));
  EXPECT_EQ(fixture.actions.priority_changes, 3);

  // Clears the whole list in one step: the remaining 农场 goes to the end of the others, and the
  // session is told once.
  child<QPushButton>(page, "按钮6")->click();
  EXPECT_EQ(priority.chosen().size(), 0);
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"面包房Lv2", "小屋Lv2", "农场Lv2"}));
  EXPECT_EQ(fixture.actions.priority_changes, 4);
}

}  // namespace
}  // namespace railmate
