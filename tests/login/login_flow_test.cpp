// The login window's logic: site boxes, saved accounts and passwords, the login button.
#include "login/login_flow.h"
#include "login/saved_accounts.h"
#include "login/saved_passwords.h"
#include "login/scrambler.h"

#include "file_replacements.h"
#include "login_test_support.h"
#include "paused_replacements.h"

#include "credentials.h"
#include "http_server.h"
#include "qq/qq_site.h"

#include "core/clock.h"
#include "core/settings_facade.h"
#include "core/settings_store.h"
#include "net/http_client.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace railmate {
namespace {

using testing_support::config_for;
using testing_support::MemoryKeyring;
using testing_support::QqSiteFixture;
using testing_support::RecordingFrontEnd;

// Drives the login logic without a window, from the saved accounts and passwords up to a complete
// login against a local simulated QQ server. The flow tests set the account, password and site
// fields, call press_login or choose_account, and compare the outcome with the messages shown, the
// settings file and the requests the server recorded. Passwords pass through SavedPasswords, which
// uses an in-memory keyring that either accepts or refuses, so both storage places can be checked.
// Each test works in its own temporary directory.
std::filesystem::path file_in(const QTemporaryDir& dir, const char* name) {
  return std::filesystem::path(dir.path().toStdString()) / name;
}

// [123] is left out and [124] is kept, so the limit itself does not count. The result follows the
// file and not the numbers: 123456 comes before 124. The sections [railmate] and [abc] are not
// numeric.
TEST(SavedAccounts, OnlyNumericSectionsAbove123InFileOrder) {
  QTemporaryDir dir;
  const auto path = file_in(dir, "train_config.ini");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the store opens it.
  std::ofstream(path) << "[railmate]\nqq_login=http://127.0.0.1:1\n[100]\nTime=2\n[123456]\nTime=2\n[123]\nx=1\n"
                         "[124]\nx=1\n[abc]\nx=1\n[10001]\nPass=\n";
  SettingsStore store(path);
  EXPECT_EQ(saved_accounts(store), (std::vector<std::string>{"123456", "124", "10001"}));
}

TEST(SavedAccounts, NoFileNoAccounts) {
  QTemporaryDir dir;
  SettingsStore store(file_in(dir, "absent.ini"));
  EXPECT_TRUE(saved_accounts(store).empty());
  // Looking for accounts must not create the settings file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(file_in(dir, "absent.ini")));
}

// The members build on each other in declaration order: the directory, the store on a file in it,
// then the facade over that store. What goes in through settings can therefore be read back
// through store.
struct SavedPasswordsFixture : ::testing::Test {
  QTemporaryDir dir;
  SettingsStore store{file_in(dir, "train_config.ini")};
  SettingsFacade settings{store};
  std::string key = AppConfig::defaults().pass_key;
};

TEST_F(SavedPasswordsFixture, WithoutKeyringPassIsScrambledWithThePasswordKey) {
  MemoryKeyring keyring(false);
  SavedPasswords passwords(settings, keyring, key);
  passwords.save("10001", "railmate");
  const std::string stored = store.read("10001", "Pass");
  EXPECT_NE(stored, "");
  EXPECT_EQ(stored.find("railmate"), std::string::npos);
  EXPECT_EQ(unscramble_text(stored, key, true), "railmate");
  EXPECT_EQ(passwords.load("10001"), "railmate");
  store.wait_for_background_saves();
  EXPECT_EQ(std::filesystem::status(store.path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SavedPasswordsFixture, KeyringTakesThePasswordAndBlanksAnOldPass) {
  store.write("10001", "Pass", scramble_text("old", key, true));
  MemoryKeyring keyring(true);
  SavedPasswords passwords(settings, keyring, key);
  EXPECT_EQ(passwords.load("10001"), "old");  // an existing Pass always loads
  passwords.save("10001", "railmate");
  EXPECT_EQ(keyring.kept.at("10001"), "railmate");
  // The old Pass has to be emptied once the keyring holds the new password; otherwise "old" would
  // stay in the file and load could return it again.
  EXPECT_EQ(store.read("10001", "Pass"), "");
  EXPECT_EQ(passwords.load("10001"), "railmate");
}

struct StorageCase {
  const char* name;
  bool keyring_answers;
  PasswordSaving saving;
  PasswordKept kept;
  bool pass_written;
  int told_obfuscated;  // after two saves
};

void PrintTo(const StorageCase& c, std::ostream* out) { *out << c.name; }

class PasswordStorage : public SavedPasswordsFixture, public ::testing::WithParamInterface<StorageCase> {};

// Where the password goes, and that the person hears once when it is only scrambled.
TEST_P(PasswordStorage, SaysWhereThePasswordIsKept) {
  const StorageCase& c = GetParam();
  MemoryKeyring keyring(c.keyring_answers);
  SavedPasswords passwords(settings, keyring, key, c.saving);
  std::vector<QString> told;
  // A connection to a lambda without a receiver object is a direct call, so told is filled by the
  // time save returns and no event loop has to run.
  QObject::connect(&passwords, &SavedPasswords::kept_obfuscated, [&](const QString& file) { told.push_back(file); });

  EXPECT_EQ(passwords.save("10001", "railmate"), c.kept);
  EXPECT_EQ(passwords.save("10002", "railmate"), c.kept);
  // contains tells a key that was never written from one that is empty; read gives "" for both.
  EXPECT_EQ(store.contains("10001", "Pass"), c.pass_written);
  EXPECT_EQ(told.size(), static_cast<size_t>(c.told_obfuscated));
  if (!told.empty()) {
    EXPECT_EQ(told.front().toStdString(), store.path().string());
    EXPECT_NE(kept_obfuscated_text(store.path().string()).find(store.path().string()), std::string::npos);
  }
  // PasswordSaving::Never also covers loading. After two saves and one load the keyring's call
  // count must still be zero.
  EXPECT_EQ(passwords.load("10001"), c.saving == PasswordSaving::Never ? "" : "railmate");
  if (c.saving == PasswordSaving::Never) {
    EXPECT_EQ(keyring.calls, 0) << "the keyring is not asked";
  }
}

// NoKeyring saves for two accounts and expects one notice, so the notice belongs to the
// SavedPasswords object and not to each account.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordStorage,
    ::testing::Values(StorageCase{"Keyring", true, PasswordSaving::Keep, PasswordKept::InKeyring, false, 0},
                      StorageCase{"NoKeyring", false, PasswordSaving::Keep, PasswordKept::ObfuscatedInFile, true, 1},
                      StorageCase{"NeverWithKeyring", true, PasswordSaving::Never, PasswordKept::NotKept, false, 0},
                      StorageCase{"NeverWithoutKeyring", false, PasswordSaving::Never, PasswordKept::NotKept, false,
                                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedPasswordsFixture, NeverSavingLeavesAnOldPassAlone) {
  settings.set_login_keys_in_background("10001", LoginKeys{.scrambled_password = scramble_text("old", key, true)});
  MemoryKeyring keyring(true);
  SavedPasswords passwords(settings, keyring, key, PasswordSaving::Never);
  EXPECT_EQ(passwords.load("10001"), "");
  passwords.save("10001", "new");
  EXPECT_EQ(unscramble_text(store.read("10001", "Pass"), key, true), "old");
  EXPECT_EQ(keyring.calls, 0);
}

// Restores one environment variable when it goes out of scope.
class EnvironmentOverride {
 public:
  // The value is copied before unsetenv, because the pointer from getenv may no longer be valid
  // afterwards. Only the pointer to the name is kept, so the name must outlive this object; the
  // tests pass string literals.
  explicit EnvironmentOverride(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    unsetenv(name);
  }
  // A variable that did not exist before is left as it is now. A test that sets one after the
  // override must therefore unset it again itself.
  ~EnvironmentOverride() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Whether this process has loaded QtKeychain (CTest runs every test in a process of its own).
bool keyring_library_loaded() { return ::dlopen("libqt6keychain.so.1", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

TEST(SystemKeyring, WithoutSessionBusHoldsAndTakesNothingAndLoadsNoKeyringLibrary) {
  // Both variables have to go: without an address, D-Bus clients commonly look for a socket named
  // bus in XDG_RUNTIME_DIR.
  EnvironmentOverride bus("DBUS_SESSION_BUS_ADDRESS");
  EnvironmentOverride runtime("XDG_RUNTIME_DIR");
  ManualClock clock;
  SystemKeyring keyring(clock);
  // Checked before the first call as well, so that a library already present in the process is not
  // blamed on write or read.
  EXPECT_FALSE(keyring_library_loaded()) << "loaded at start";
  EXPECT_FALSE(keyring.write("10001", "railmate"));
  EXPECT_EQ(keyring.read("10001"), std::nullopt);
  EXPECT_FALSE(keyring_library_loaded());
}

// A bus that never answers costs the clock's time limit, not real time.
TEST(SystemKeyring, LoadsTheLibraryWhenABusMayAnswerAndGivesUpOnTheClock) {
  EnvironmentOverride bus("DBUS_SESSION_BUS_ADDRESS");
  // The path has no socket behind it. A set address is enough to make the keyring try, and so to
  // load the library.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/railmate-test-bus", 1);
  ManualClock clock;
  SystemKeyring keyring(clock);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(keyring.read("10001"), std::nullopt);
  EXPECT_FALSE(keyring.write("10001", "railmate"));
  // Measured with the real clock over both calls: waiting must be counted on the ManualClock, or a
  // dead bus would hold up the person at the login.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_TRUE(keyring_library_loaded());
  // The override's destructor restores an earlier value but does not remove a new one, so the
  // made-up address is taken out here.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(SavedPasswordsFixture, NothingSavedLoadsEmpty) {
  MemoryKeyring keyring(true);
  SavedPasswords passwords(settings, keyring, key);
  EXPECT_EQ(passwords.load("10001"), "");
  // Loading for an unknown account must not leave an empty Pass key behind.
  EXPECT_FALSE(store.contains("10001", "Pass"));
}

// The simulator's QQ side and a login window bound to it.
struct LoginFlowFixture : QqSiteFixture {
  QTemporaryDir dir;
  SettingsStore store{file_in(dir, "train_config.ini")};
  SettingsFacade settings{store};
  // This keyring refuses, so a password saved by the flow ends up as Pass in the file, where the
  // tests can read it.
  MemoryKeyring keyring{false};
  SavedPasswords passwords{settings, keyring, config.pass_key};
  LoginFlow flow{LoginServices{context, settings, passwords}};

  // Counts the requests to /check. This is how the tests tell a reused code from a freshly fetched
  // one.
  std::size_t checks() { return server.recorder().with_path("/check").size(); }
};

// Only the state with no box ticked is ruled out. Unticking the last box moves the tick to the
// other, while ticking the second leaves both on.
TEST_F(LoginFlowFixture, SiteBoxesKeepOneTicked) {
  EXPECT_TRUE(flow.site_qzone());
  EXPECT_FALSE(flow.site_alumni());
  flow.set_site_qzone(false);  // unticking the only ticked box ticks the other
  EXPECT_FALSE(flow.site_qzone());
  EXPECT_TRUE(flow.site_alumni());
  flow.set_site_alumni(false);
  EXPECT_TRUE(flow.site_qzone());
  EXPECT_FALSE(flow.site_alumni());
  flow.set_site_alumni(true);
  EXPECT_TRUE(flow.site_qzone());
  EXPECT_TRUE(flow.site_alumni());
}

struct SiteCase {
  bool qzone;
  bool alumni;
  bool routes;
  const char* expected_site;  // "qzone" or "alumni"
  const char* routes_value;
  const char* both_value;  // 空间校友 after the login; "-" when not written
  friend void PrintTo(const SiteCase& c, std::ostream* os) {
    *os << "qzone=" << c.qzone << " alumni=" << c.alumni << " routes=" << c.routes;
  }
};

class LoginFlowSites : public LoginFlowFixture, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(LoginFlowSites, LoginWritesTheAccountsKeysAndPicksTheGameServer) {
  config.game_qzone = "http://qzone.test";
  config.game_alumni = "http://alumni.test";
  flow.set_site_alumni(GetParam().alumni);
  flow.set_site_qzone(GetParam().qzone);
  flow.route_management = GetParam().routes;
  flow.account = "10001";
  flow.password_box = "railmate";

  testing_support::FileReplacements replacements(store.path());
  ASSERT_EQ(flow.press_login(), LoginFlow::Outcome::LoggedIn) << ::testing::PrintToString(front_end.messages);
  store.wait_for_background_saves();
  EXPECT_EQ(replacements.take(), 1) << "everything the login remembers goes in one replace";
  ASSERT_TRUE(flow.logged_in().has_value());
  EXPECT_EQ(flow.logged_in()->qq, "10001");
  EXPECT_FALSE(flow.logged_in()->g_tk.empty());
  EXPECT_EQ(flow.logged_in()->game_base_url,
            std::string(GetParam().expected_site) == "qzone" ? config.game_qzone : config.game_alumni);
  EXPECT_EQ(store.read("10001", "进行线路"), GetParam().routes_value);
  EXPECT_EQ(store.read("10001", "空间校友", "-"), GetParam().both_value);
  EXPECT_EQ(unscramble_text(store.read("10001", "Pass"), config.pass_key, true), "railmate");
}

INSTANTIATE_TEST_SUITE_P(Sites, LoginFlowSites,
                         ::testing::Values(SiteCase{true, false, true, "qzone", "1", "-"},
                                           SiteCase{false, true, false, "alumni", "0", "-"},
                                           SiteCase{true, true, true, "qzone", "1", "1"}));

// One row lacks the password, one the account, and in one the account carries "&x=1", which would
// read as another parameter. Each gives one message, and the recorder must stay completely empty,
// without even a code check.
TEST_F(LoginFlowFixture, MissingFieldsAreRefusedBeforeAnyRequest) {
  for (const auto& [account, password] :
       std::vector<std::pair<std::string, std::string>>{{"10001", ""}, {"", "railmate"}, {"10001&x=1", "railmate"}}) {
    flow.account = account;
    flow.password_box = password;
    EXPECT_EQ(flow.press_login(), LoginFlow::Outcome::Incomplete);
  }
  EXPECT_EQ(front_end.messages, std::vector<std::string>(3, "请填写完整信息!"));
  EXPECT_EQ(server.recorder().size(), 0u);
}

// The placeholder stands for a saved password, and here there is none. The box is emptied for
// typing, and no request to /login may go out.
TEST_F(LoginFlowFixture, PlaceholderWithoutSavedPasswordAsksForOne) {
  flow.account = "10001";
  flow.password_box = LoginFlow::kSavedPasswordPlaceholder;
  EXPECT_EQ(flow.press_login(), LoginFlow::Outcome::Incomplete);
  EXPECT_EQ(front_end.messages, std::vector<std::string>{"请输入密码!"});
  EXPECT_EQ(flow.password_box, "");
  EXPECT_TRUE(server.recorder().with_path("/login").empty());
}

TEST_F(LoginFlowFixture, SavedPasswordLogsInWithThePlaceholder) {
  passwords.save("10001", "railmate");
  flow.account = "10001";
  flow.password_box = LoginFlow::kSavedPasswordPlaceholder;
  EXPECT_EQ(flow.press_login(), LoginFlow::Outcome::LoggedIn) << ::testing::PrintToString(front_end.messages);
}

// The two checks are the one before the login and the one after the refusal, since a new attempt
// needs a new code. The refused password must not be saved.
TEST_F(LoginFlowFixture, RefusalPutsThePlaceholderBackAndChecksAFreshCode) {
  flow.account = "10001";
  flow.password_box = "wrong";
  EXPECT_EQ(flow.press_login(), LoginFlow::Outcome::Refused);
  EXPECT_EQ(front_end.messages, std::vector<std::string>{"您输入的帐号或密码不正确，请重新输入。"});
  EXPECT_EQ(flow.password_box, LoginFlow::kSavedPasswordPlaceholder);
  EXPECT_EQ(checks(), 2u);
  EXPECT_EQ(server.recorder().with_path("/login").size(), 1u);  // the fresh code waits for the next press
  EXPECT_FALSE(store.contains("10001", "Pass"));
}

TEST_F(LoginFlowFixture, PictureCodeIsAskedThenTyped) {
  flow.account = "10002";
  flow.password_box = "railmate";
  EXPECT_EQ(flow.press_login(), LoginFlow::Outcome::NeedCode);
  EXPECT_EQ(flow.layout(), LoginFlow::Layout::Code);
  EXPECT_EQ(flow.picture().substr(0, 4), "\x89PNG");
  // The person's part: the code is taken from the simulator instead of being read off the picture.
  flow.code_box = site.accounts().issued_code("10002").value_or("");
  EXPECT_EQ(flow.press_login(), LoginFlow::Outcome::LoggedIn) << ::testing::PrintToString(front_end.messages);
  // The second press must use the code already fetched. Another check could replace the picture
  // the person has just read.
  EXPECT_EQ(checks(), 1u);
}

// Choosing the account that was checked last returns nullopt and sends nothing, so the code in
// hand stays usable. Another account makes the count go from 1 to 2.
TEST_F(LoginFlowFixture, ChoosingTheCheckedAccountFetchesNoNewCode) {
  flow.account = "10002";
  flow.check_code();
  EXPECT_EQ(flow.checked_account(), "10002");
  EXPECT_EQ(flow.choose_account("10002"), std::nullopt);
  EXPECT_EQ(flow.password_box, LoginFlow::kSavedPasswordPlaceholder);
  EXPECT_EQ(checks(), 1u);

  EXPECT_EQ(flow.choose_account("10003"), LoginFlow::Outcome::NeedCode);
  EXPECT_EQ(checks(), 2u);
  EXPECT_EQ(flow.checked_account(), "10003");
}

// The text contains "&uin=10002", which could change whose code is requested. The flow asks for a
// code without contacting the server, and empties the code box so that nothing from 10001's check
// remains there.
TEST_F(LoginFlowFixture, AccountThatIsNoNumberIsNeverSentForACheck) {
  flow.account = "10001";
  flow.check_code();
  EXPECT_EQ(flow.choose_account("1234&uin=10002"), LoginFlow::Outcome::NeedCode);
  EXPECT_EQ(flow.code_box, "");
  EXPECT_EQ(checks(), 1u);
}

TEST_F(LoginFlowFixture, ServerCodeLogsInByItself) {
  // The login that follows happens without typing, so the password must already be saved for
  // 10001.
  passwords.save("10001", "railmate");
  flow.account = "10002";
  flow.check_code();
  // another account whose code the server supplies: the login button is pressed at once
  EXPECT_EQ(flow.choose_account("10001"), LoginFlow::Outcome::LoggedIn) << ::testing::PrintToString(front_end.messages);
  EXPECT_EQ(flow.logged_in()->qq, "10001");
}

TEST_F(LoginFlowFixture, FastLoginTakesOverTheBrowsersLogin) {
  EXPECT_EQ(flow.take_over_fast_login(), std::nullopt);
  // the browser's login leaves its cookies in the shared store, as a password login does
  QqLoginContext browser{http, config, front_end};
  ASSERT_EQ(qq_login(browser, "10001", "railmate", check_account(browser, "10001").code).status,
            QqLoginResult::Status::LoggedIn);

  testing_support::FileReplacements replacements(store.path());
  EXPECT_EQ(flow.take_over_fast_login(), LoginFlow::Outcome::LoggedIn);
  EXPECT_EQ(flow.logged_in()->qq, "10001");
  EXPECT_EQ(store.read("10001", "进行线路"), "1");
  EXPECT_FALSE(store.contains("10001", "Pass"));  // no password was typed
  EXPECT_EQ(flow.take_over_fast_login(), LoginFlow::Outcome::LoggedIn);
  store.wait_for_background_saves();
  EXPECT_EQ(replacements.take(), 1) << "the second login found its keys written";
}

LoginFlow::Outcome password_login(LoginFlowFixture& f) {
  f.flow.account = "10001";
  f.flow.password_box = "railmate";
  return f.flow.press_login();
}

LoginFlow::Outcome fast_login_taken_over(LoginFlowFixture& f) {
  QqLoginContext browser{f.http, f.config, f.front_end};
  qq_login(browser, "10001", "railmate", check_account(browser, "10001").code);
  return f.flow.take_over_fast_login().value_or(LoginFlow::Outcome::Refused);
}

struct LoginRoute {
  const char* name;
  LoginFlow::Outcome (*log_in)(LoginFlowFixture&);
  const char* pass_after;  // unscrambled
};

void PrintTo(const LoginRoute& route, std::ostream* out) { *out << route.name; }

class LoginRoutes : public LoginFlowFixture, public ::testing::WithParamInterface<LoginRoute> {};

// What the login remembers is the program's at once; replacing the file does not hold up the
// way to the game.
TEST_P(LoginRoutes, GoOnWhileTheirKeysAreWritten) {
  testing_support::PausedReplacements paused;
  ASSERT_EQ(GetParam().log_in(*this), LoginFlow::Outcome::LoggedIn) << ::testing::PrintToString(front_end.messages);
  EXPECT_EQ(store.read("10001", "进行线路"), "1");
  EXPECT_TRUE(paused.wait_until_paused());
  paused.release();
  store.wait_for_background_saves();
  EXPECT_FALSE(paused.ran_out()) << "the login waited for the file";
  const SettingsStore reread(store.path());
  EXPECT_EQ(reread.read("10001", "进行线路"), "1");
  EXPECT_EQ(unscramble_text(reread.read("10001", "Pass"), config.pass_key, true), GetParam().pass_after);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LoginRoutes,
    ::testing::Values(LoginRoute{"Password", password_login, "railmate"},
                      LoginRoute{"FastLoginTakenOver", fast_login_taken_over, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One start of the program: its settings file read afresh, its saved passwords, its login window.
struct ProgramStart {
  ProgramStart(const std::filesystem::path& file, QqLoginContext& qq, SecretKeyring& keyring, PasswordSaving saving)
      : qq(qq), store(file), passwords(settings, keyring, qq.config.pass_key, saving) {
    QObject::connect(&passwords, &SavedPasswords::kept_obfuscated, [this](const QString&) { ++told_obfuscated; });
  }

  LoginFlow::Outcome log_in(bool routes) {
    LoginFlow flow(LoginServices{qq, settings, passwords});
    flow.account = "10001";
    flow.password_box = "railmate";
    flow.route_management = routes;
    return flow.press_login();
  }

  QqLoginContext& qq;
  SettingsStore store;
  SettingsFacade settings{store};
  SavedPasswords passwords;
  int told_obfuscated = 0;
};

struct ReturningCase {
  const char* name;
  bool keyring_answers;
  PasswordSaving saving;
  bool routes_the_second_time;
  int second_replacements;
  int second_told_obfuscated;
  const char* pass_after;  // the unscrambled Pass after both logins
};

void PrintTo(const ReturningCase& c, std::ostream* out) { *out << c.name; }

class ReturningUser : public LoginFlowFixture, public ::testing::WithParamInterface<ReturningCase> {};

// A start whose login has nothing new to remember leaves the file alone: no wait for the disk.
TEST_P(ReturningUser, LoginRewritesTheFileOnlyForWhatChanged) {
  const ReturningCase& c = GetParam();
  const std::filesystem::path file = store.path();
  ASSERT_TRUE(SettingsStore(file).write("10001", "Pass", scramble_text("old", config.pass_key, true)));
  MemoryKeyring system_keyring(c.keyring_answers);
  testing_support::FileReplacements replacements(file);
  std::string pass_after_first;
  {
    ProgramStart first(file, context, system_keyring, c.saving);
    ASSERT_EQ(first.log_in(true), LoginFlow::Outcome::LoggedIn) << ::testing::PrintToString(front_end.messages);
    pass_after_first = first.store.read("10001", "Pass");
  }
  EXPECT_EQ(replacements.take(), 1) << "the first login has the switches to add";
  {
    ProgramStart second(file, context, system_keyring, c.saving);
    ASSERT_EQ(second.log_in(c.routes_the_second_time), LoginFlow::Outcome::LoggedIn);
    EXPECT_EQ(second.told_obfuscated, c.second_told_obfuscated);
  }
  EXPECT_EQ(replacements.take(), c.second_replacements);
  const SettingsStore reread(file);
  EXPECT_EQ(reread.read("10001", "Pass"), pass_after_first) << "a password kept already is not scrambled anew";
  EXPECT_EQ(unscramble_text(reread.read("10001", "Pass"), config.pass_key, true), c.pass_after);
  EXPECT_EQ(reread.read("10001", "进行线路"), c.routes_the_second_time ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturningUser,
    ::testing::Values(ReturningCase{"NoKeyring", false, PasswordSaving::Keep, true, 0, 1, "railmate"},
                      ReturningCase{"NoKeyringRoutesSwitchedOff", false, PasswordSaving::Keep, false, 1, 1, "railmate"},
                      ReturningCase{"KeyringClearsTheOldPass", true, PasswordSaving::Keep, true, 0, 0, ""},
                      ReturningCase{"NeverSavingKeepsTheOldPass", false, PasswordSaving::Never, true, 0, 0, "old"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace railmate
