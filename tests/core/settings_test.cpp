#include "core/settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/atomic_file.h"
#include "core/encoding.h"
#include "core/settings_store.h"

namespace railmate {
namespace {

namespace fs = std::filesystem;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// Names the INI section of the account, as in the [10001] header that the save test expects.
const std::string kQq = "10001";

// GoogleTest builds a new fixture object for each test, so a test starts with an empty directory
// and its own store, and nothing saved by one test is visible to another.
class SettingsTest : public ::testing::Test {
 protected:
  fs::path file() const { return fs::path(dir_.path().toStdString()) / "train_config.ini"; }
  // Binary mode keeps the line endings as written, so the comparison covers them too. If the bytes
  // cannot be decoded, the placeholder text makes the comparison fail with a readable message.
  std::string file_text() const {
    std::ifstream in(file(), std::ios::binary);
    return gb18030_to_utf8(std::string(std::istreambuf_iterator<char>(in), {})).value_or("(not GB18030)");
  }
  // Must be declared before store_: members are initialised in declaration order, and the
  // initialiser of store_ calls file(), which needs the directory's path. Destruction runs in
  // reverse, so the store goes before the directory is removed.
  QTemporaryDir dir_;
  SettingsStore store_{file()};
};

TEST_F(SettingsTest, NewAccountLoadsTheDefaults) {
  const Settings s = load_settings(store_, kQq);
  EXPECT_EQ(s.send_interval_text, "2");
  EXPECT_EQ(s.passenger_interval_text, "0");
  EXPECT_EQ(s.site_switch_text, "30");
  EXPECT_EQ(s.forced_refresh_text, "10");
  EXPECT_EQ(s.dispatch_limit_text, "0");
  EXPECT_EQ(s.login_reward_keyword, "极速燃油");
  EXPECT_FALSE(s.auto_upgrade_trains);
  EXPECT_FALSE(s.upgrade_friends_trains);
  for (bool on : {s.auto_accept_routes, s.auto_dispatch, s.alternate_sites, s.auto_upgrade_houses, s.auto_create_routes,
                  s.auto_take_friends_passengers, s.collect_city_home, s.collect_animal_park, s.collect_chinese_style,
                  s.safe_mode, s.auto_claim_login_reward, s.collect_cartoon, s.skip_upgrade_of_new_trains,
                  s.first_login_pending, s.route_management}) {
    EXPECT_TRUE(on);
  }
  EXPECT_TRUE(s.house_priority.empty());
  EXPECT_EQ(s.upgrade_train_kind, "");
  EXPECT_EQ(s.scrambled_password, "");
  EXPECT_FALSE(fs::exists(file())) << "loading must not write";
}

// The text is neither trimmed nor parsed as a number, so "01" and " 1" mean off. An empty value is
// also off, even for a switch such as 自动接受 that defaults to on: only a missing key brings in the
// default.
TEST_F(SettingsTest, SwitchIsOnOnlyForTheExactTextOne) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true},   {"0", false},  {"true", false}, {"01", false},
      {" 1", false}, {"1 ", false}, {"", false},     {"2", false},
  };
  for (const auto& [text, on] : cases) {
    // 自动升级 defaults to off and the other four to on, so a loader that ignored the stored text
    // would fail for either expected result.
    for (const char* key : {"自动接受", "自动升级", "安全模式", "进行线路", "首次"}) store_.write(kQq, key, text);
    const Settings s = load_settings(store_, kQq);
    EXPECT_EQ(s.auto_accept_routes, on) << '"' << text << '"';
    EXPECT_EQ(s.auto_upgrade_trains, on) << '"' << text << '"';
    EXPECT_EQ(s.safe_mode, on) << '"' << text << '"';
    EXPECT_EQ(s.route_management, on) << '"' << text << '"';
    EXPECT_EQ(s.first_login_pending, on) << '"' << text << '"';
  }
}

// One entered text with the result expected from each of the four functions. The factors are
// 1,000,000 for send_us, 1,000 for passenger_us, 60 for countdown and 1 for refresh_minutes.
struct Derived {
  const char* text;
  int32_t send_us;
  int32_t passenger_us;
  int32_t countdown;
  int32_t refresh_minutes;
};

// Products must be clamped, not wrapped: 2147 * 1,000,000 still fits in int32_t, while 2148 *
// 1,000,000 exceeds 2,147,483,647 and gives kMax. The two microsecond values also stop at 0 from
// below, but the countdown and the minutes keep their sign, so "-3" gives 0, 0, -180 and -3.
TEST(DerivedValuesTest, FollowTheTextsAndClampToInt32) {
  const Derived cases[] = {
      {"2", 2'000'000, 2'000, 120, 2},
      {"250", 250'000'000, 250'000, 15'000, 250},
      {"30", 30'000'000, 30'000, 1'800, 30},
      {"1", 1'000'000, 1'000, 60, 1},
      {"0", 0, 0, 0, 0},
      {"-3", 0, 0, -180, -3},
      {"abc", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"12abc", 12'000'000, 12'000, 720, 12},
      {"2147", 2'147'000'000, 2'147'000, 128'820, 2147},
      {"2148", kMax, 2'148'000, 128'880, 2148},
      {"2147483", kMax, 2'147'483'000, 128'848'980, 2'147'483},
      {"2147484", kMax, kMax, 128'849'040, 2'147'484},
      {"35791395", kMax, kMax, kMax, 35'791'395},
      {"-35791395", 0, 0, kMin, -35'791'395},
      {"99999999999", kMax, kMax, kMax, kMax},
  };
  for (const auto& c : cases) {
    Settings s;
    s.send_interval_text = s.passenger_interval_text = s.site_switch_text = s.forced_refresh_text = c.text;
    EXPECT_EQ(send_interval_us(s), c.send_us) << c.text;
    EXPECT_EQ(passenger_interval_us(s), c.passenger_us) << c.text;
    EXPECT_EQ(site_switch_countdown(s), c.countdown) << c.text;
    EXPECT_EQ(forced_refresh_minutes(s), c.refresh_minutes) << c.text;
  }
}

// The star ends an entry instead of separating two, so a non-empty list ends in a star and an
// empty list is the empty text. Encoding does not filter: 0 and -1 survive the round trip.
TEST(HousePriorityTest, EncodesEachIdFollowedByAStar) {
  const std::pair<std::vector<int32_t>, std::string> cases[] = {
      {{}, ""},
      {{12, 7}, "12☆7☆"},
      {{3, 1000, 42}, "3☆1000☆42☆"},
      {{0, -1, kMax}, "0☆-1☆2147483647☆"},
  };
  for (const auto& [ids, text] : cases) {
    EXPECT_EQ(encode_house_priority(ids), text);
    EXPECT_EQ(decode_house_priority(text), ids) << text;
  }
}

// An entry counts only if it is spelled exactly as encoding would spell the number. "007", "+7"
// and " 7" are therefore dropped although they could be parsed as 7, and so is 2147483648, one
// above the range. The final star may be missing. A different star does not split, which leaves
// "12★7" as one invalid entry.
TEST(HousePriorityTest, DecodingSkipsEntriesNoHouseCouldMatch) {
  const std::pair<std::string, std::vector<int32_t>> cases[] = {
      {"12☆7", {12, 7}},
      {"12☆abc☆7☆", {12, 7}},
      {"☆☆12☆☆", {12}},
      {"007☆ 7☆7 ☆+7☆-0☆", {}},
      {"2147483648☆-2147483649☆5☆", {5}},
      {"12★7☆", {}},
      {"\xE2\x98☆9☆", {9}},
      {"☆", {}},
  };
  for (const auto& [text, ids] : cases) EXPECT_EQ(decode_house_priority(text), ids) << text;
}

// Mixes changed and default values, including texts that are not usable intervals. Fields that
// save_settings leaves out, such as safe_mode and scrambled_password, are not set here, because a
// changed value would not come back from the file.
Settings edited_settings() {
  Settings s;
  s.send_interval_text = "5";
  s.passenger_interval_text = "abc";
  s.site_switch_text = "-1";
  s.forced_refresh_text = "0";
  s.dispatch_limit_text = "12";
  s.auto_accept_routes = false;
  s.alternate_sites = false;
  s.auto_upgrade_trains = true;
  s.collect_chinese_style = false;
  s.upgrade_friends_trains = true;
  s.auto_claim_login_reward = false;
  s.login_reward_keyword = "经验卡";
  s.skip_upgrade_of_new_trains = false;
  s.house_priority = {12, 7, 30};
  s.upgrade_train_kind = "和谐号";
  return s;
}

TEST_F(SettingsTest, SaveWritesThePageInOrderAndLoadsBack) {
  const Settings saved = edited_settings();
  ASSERT_TRUE(save_settings(store_, kQq, saved));
  // Compares the whole file, so an added, missing or reordered key fails as surely as a wrong
  // value.
  EXPECT_EQ(
      file_text(),
      "[10001]\nTime=5\nTime2=abc\nTime3=-1\nTime4=0\n自动发送_Time=12\n自动接受=0\n自动发送=1\n空间校友=0\n"
      "自动创建=1\n自动好友=1\n自动升级=1\n城市之家=1\n动物乐园=1\n包括好友=1\n中国风=0\n动画总动员=1\n"
      "房屋优先级=12☆7☆30☆\n升级列车=和谐号\n自动升级房屋=1\n自动领取奖品=0\n自动领取奖品关键字=经验卡\n升级新=0\n");
  SettingsStore reloaded(file());
  EXPECT_EQ(load_settings(reloaded, kQq), saved);
}

TEST_F(SettingsTest, SaveWritesEmptyPriorityAndTrainKindAsEmptyTexts) {
  Settings s;
  s.house_priority = {};
  s.upgrade_train_kind = "";
  ASSERT_TRUE(save_settings(store_, kQq, s));
  for (const char* key : {"房屋优先级", "升级列车"}) {
    EXPECT_TRUE(store_.contains(kQq, key)) << key;
    // The fallback differs from the empty text, so a key that was never written cannot pass for an
    // empty one.
    EXPECT_EQ(store_.read(kQq, key, "missing"), "") << key;
  }
}

TEST_F(SettingsTest, SaveLeavesTheKeysOfOtherOwnersAlone) {
  const std::pair<const char*, const char*> owned[] = {
      {"安全模式", "0"}, {"首次", "0"}, {"进行线路", "0"}, {"Pass", "AbCd"}};
  for (const auto& [key, value] : owned) ASSERT_TRUE(store_.write(kQq, key, value));
  Settings s = load_settings(store_, kQq);
  // Opposite to the stored "0" values, so if save_settings wrote any of these keys the file would
  // visibly change.
  s.safe_mode = s.first_login_pending = s.route_management = true;
  s.scrambled_password = "changed";
  ASSERT_TRUE(save_settings(store_, kQq, s));
  SettingsStore reloaded(file());
  for (const auto& [key, value] : owned) EXPECT_EQ(reloaded.read(kQq, key), value) << key;

  // The keys must not be created for a new account either; while they are absent, loading goes on
  // using their defaults.
  ASSERT_TRUE(save_settings(store_, "20002", Settings{}));
  for (const auto& [key, value] : owned) EXPECT_FALSE(store_.contains("20002", key)) << key;
}

// The login's keys once their background save has landed.
bool login_keys_saved(SettingsStore& store, const std::string& qq, const LoginKeys& keys) {
  const bool accepted = write_login_keys_in_background(store, qq, keys);
  store.wait_for_background_saves();
  return accepted;
}

TEST_F(SettingsTest, OwnersWriteTheirKeysAsSwitches) {
  using Writer = bool (*)(SettingsStore&, const std::string&, bool);
  const std::pair<const char*, Writer> writers[] = {
      {"安全模式", write_safe_mode},
      {"首次", write_first_login_pending},
      {"进行线路", [](SettingsStore& s, const std::string& qq,
                      bool on) { return login_keys_saved(s, qq, LoginKeys{.route_management = on}); }},
      {"空间校友", [](SettingsStore& s, const std::string& qq, bool on) {
         return login_keys_saved(s, qq, LoginKeys{.alternate_sites = on});
       }}};
  for (const auto& [key, write] : writers) {
    ASSERT_TRUE(write(store_, kQq, false));
    EXPECT_EQ(SettingsStore(file()).read(kQq, key), "0") << key;
    ASSERT_TRUE(write(store_, kQq, true));
    EXPECT_EQ(SettingsStore(file()).read(kQq, key), "1") << key;
  }
}

// A new account's section reads as the separate writes of the password and the switches left it.
TEST_F(SettingsTest, LoginKeysWriteOnlyTheGivenKeysInTheirOrder) {
  ASSERT_TRUE(login_keys_saved(store_, kQq, LoginKeys{"AbCd", true, true}));
  EXPECT_EQ(file_text(), "[10001]\nPass=AbCd\n进行线路=1\n空间校友=1\n");
  ASSERT_TRUE(login_keys_saved(store_, kQq, LoginKeys{.route_management = false}));
  EXPECT_EQ(file_text(), "[10001]\nPass=AbCd\n进行线路=0\n空间校友=1\n");
  ASSERT_TRUE(login_keys_saved(store_, kQq, LoginKeys{.scrambled_password = ""}));
  EXPECT_EQ(file_text(), "[10001]\nPass=\n进行线路=0\n空间校友=1\n");
}

// A write that fails before the rename leaves nothing under the final name, and both the page save
// and a single-switch writer must pass the failure on as false.
TEST_F(SettingsTest, FailedSaveIsReported) {
  FailAtomicWritesBeforeRename fault;
  EXPECT_FALSE(save_settings(store_, kQq, edited_settings()));
  EXPECT_FALSE(write_safe_mode(store_, kQq, false));
  EXPECT_FALSE(fs::exists(file()));
}

}  // namespace
}  // namespace railmate
