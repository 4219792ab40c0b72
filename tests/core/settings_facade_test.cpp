#include "core/settings_facade.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QTemporaryDir>

#include "core/atomic_file.h"
#include "core/settings_store.h"

namespace railmate {
namespace {

namespace fs = std::filesystem;
const std::string kQq = "10001";

class SettingsFacadeTest : public ::testing::Test {
 protected:
  fs::path file() const { return fs::path(dir_.path().toStdString()) / "train_config.ini"; }
  QTemporaryDir dir_;
  SettingsStore store_{file()};
  SettingsFacade settings_{store_};
  std::vector<QString> changed_;

  void SetUp() override {
    QObject::connect(&settings_, &SettingsFacade::changed, [this](const QString& section) { changed_.push_back(section); });
  }
};

TEST_F(SettingsFacadeTest, EveryWriteThatChangesTheAccountSignalsItsSectionOnce) {
  Settings page = settings_.account(kQq);
  page.send_interval_text = "7";
  page.house_priority = {3, 1};
  const std::pair<const char*, std::function<bool()>> writes[] = {
      {"page", [&] { return settings_.save_page(kQq, page); }},
      {"safe mode", [&] { return settings_.set_safe_mode(kQq, false); }},
      {"first login", [&] { return settings_.set_first_login_pending(kQq, false); }},
      {"route management", [&] { return settings_.set_route_management(kQq, false); }},
      {"alternate sites", [&] { return settings_.set_alternate_sites(kQq, false); }},
      {"password", [&] { return settings_.set_scrambled_password(kQq, "AbCd"); }},
  };
  for (const auto& [name, write] : writes) {
    changed_.clear();
    ASSERT_TRUE(write()) << name;
    ASSERT_EQ(changed_.size(), 1u) << name;
    EXPECT_EQ(changed_.front().toStdString(), kQq) << name;
    ASSERT_TRUE(write()) << name;  // the same value again
    EXPECT_EQ(changed_.size(), 1u) << name << ": nothing changed the second time";
  }
  SettingsStore reloaded(file());
  Settings expected = page;
  expected.safe_mode = expected.first_login_pending = expected.route_management = expected.alternate_sites = false;
  expected.scrambled_password = "AbCd";
  EXPECT_EQ(load_settings(reloaded, kQq), expected);
  EXPECT_EQ(settings_.scrambled_password(kQq), "AbCd");
}

TEST_F(SettingsFacadeTest, RefusedValueChangesNothingAndStaysSilent) {
  EXPECT_FALSE(settings_.set_scrambled_password(kQq, "x\n[10001]\nTime=0"));
  EXPECT_EQ(changed_.size(), 0u);
  EXPECT_EQ(settings_.account(kQq), Settings{});
}

// A value the file could not take is still what the program now runs with, so views follow it.
TEST_F(SettingsFacadeTest, ValueKeptInMemoryAfterAFailedWriteIsSignalled) {
  FailAtomicWritesBeforeRename fault;
  EXPECT_FALSE(settings_.set_safe_mode(kQq, false));
  EXPECT_EQ(changed_.size(), 1u);
  EXPECT_FALSE(settings_.account(kQq).safe_mode);
}

TEST_F(SettingsFacadeTest, OtherAccountsAreNotTouched) {
  ASSERT_TRUE(settings_.set_route_management("20002", false));
  ASSERT_EQ(changed_.size(), 1u);
  EXPECT_EQ(changed_.front(), "20002");
  EXPECT_EQ(settings_.account(kQq), Settings{});
  EXPECT_EQ(settings_.app_config().qq_login, AppConfig::defaults().qq_login);
}

}  // namespace
}  // namespace railmate
