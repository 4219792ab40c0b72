/*
 * Loads AppConfig from a settings file in a temporary directory and compares the resulting
 * addresses and keys. With no file the defaults apply; entries written through SettingsStore then
 * replace them one by one. Base addresses are tidied on loading, and a pass_key that fails its
 * checks gives way to the default.
 */
#include "core/app_config.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <set>

#include "core/settings_store.h"

namespace railmate {
namespace {

class AppConfigTest : public ::testing::Test {
 protected:
  // Declared before the store, whose path is built from it; in reverse order the path would come
  // from a directory not yet constructed.
  QTemporaryDir dir_;
  SettingsStore store_{std::filesystem::path(dir_.path().toStdString()) / "train_config.ini"};
};

// The simulator serves these addresses and checks with these secrets; both sides must agree.
TEST_F(AppConfigTest, DefaultsPointAtTheBundledSimulator) {
  const AppConfig config = AppConfig::load(store_);
  // These twelve members share one address; the alumni game has a port of its own and is checked
  // separately.
  for (const std::string* base :
       {&config.qq_login, &config.qq_captcha, &config.qq_quick_login, &config.qq_cookie_domain, &config.qzone_front,
        &config.qzone_login_check, &config.qzone_user_space, &config.qzone_login_success, &config.qzone_app_support,
        &config.friends_passport, &config.game_qzone, &config.game_static}) {
    EXPECT_EQ(*base, "http://127.0.0.1:17641");
  }
  EXPECT_EQ(config.game_alumni, "http://127.0.0.1:17642");
  EXPECT_EQ(config.maker_version, "http://127.0.0.1:17641/maker/version");
  EXPECT_EQ(config.maker_download, "http://127.0.0.1:17641/maker/download");
  EXPECT_EQ(config.maker_site, "http://127.0.0.1:17641/maker/site");
  EXPECT_EQ(config.signal_salt, "Rm7kQ2vX9pL");
  EXPECT_EQ(config.signal_marker, "k8Lm3Np0Q");
  EXPECT_EQ(config.pass_key, "Q7w#E9r$T1y%U3i^O5p&A2s*D4f(G6h)J8k!L0z~X-c+V=bN");
  // As many distinct characters as the key is long, so none repeats, and more than the 46 that the
  // last test shows to be enough.
  EXPECT_EQ(std::set<char>(config.pass_key.begin(), config.pass_key.end()).size(), 48u);
  EXPECT_FALSE(std::filesystem::exists(store_.path())) << "loading must not write";
}

TEST_F(AppConfigTest, FileOverridesAndBaseUrlsLoseOneTrailingSlash) {
  const std::pair<const char*, const char*> entries[] = {
      {"QQ_Login", "https://login.example:8443/"},
      {"game_qzone", "http://game.example//"},
      {"game_alumni", "http://alumni.example"},
      {"maker_site", "http://maker.example/site/"},
      {"signal_salt", "saltsaltsal"},
      {"signal_marker", "marker999"},
  };
  // The section is written here as Railmate and further down as railmate, and load is expected to
  // find the values under both spellings.
  for (const auto& [key, value] : entries) ASSERT_TRUE(store_.write("Railmate", key, value));
  const AppConfig config = AppConfig::load(store_);
  EXPECT_EQ(config.qq_login, "https://login.example:8443");
  // Just one slash is removed, so a doubled one leaves a single slash behind.
  EXPECT_EQ(config.game_qzone, "http://game.example/");
  EXPECT_EQ(config.game_alumni, "http://alumni.example");
  // A full page address rather than a base one, so its trailing slash stays.
  EXPECT_EQ(config.maker_site, "http://maker.example/site/");
  EXPECT_EQ(config.signal_salt, "saltsaltsal");
  EXPECT_EQ(config.signal_marker, "marker999");
  // Keys that the file does not mention keep their defaults even when others are overridden.
  EXPECT_EQ(config.qq_captcha, "http://127.0.0.1:17641");
  EXPECT_EQ(config.maker_version, "http://127.0.0.1:17641/maker/version");
}

// A key the scrambler cannot use would save passwords that can never be read back.
TEST_F(AppConfigTest, PassKeyIsTakenOnlyWhenItCanHoldEveryByte) {
  // 26 small letters and 20 capitals give exactly the smallest length accepted. Dropping the first
  // leaves 45, and adding a second b restores the length but not the number of distinct
  // characters.
  const std::string usable = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST";  // 46 distinct
  const std::pair<std::string, std::string> cases[] = {
      {usable, usable},
      {usable + "!@", usable + "!@"},
      {usable.substr(1), AppConfig::defaults().pass_key},        // 45
      {usable.substr(1) + "b", AppConfig::defaults().pass_key},  // a repeated character
      {usable.substr(1) + " ", AppConfig::defaults().pass_key},  // white space is trimmed by the file
      {usable.substr(1) + "☆", AppConfig::defaults().pass_key},  // not one byte per character
      {"", AppConfig::defaults().pass_key},
  };
  for (const auto& [stored, expected] : cases) {
    // Each row overwrites the same entry, so the configuration is loaded afresh every time.
    ASSERT_TRUE(store_.write("railmate", "pass_key", stored));
    EXPECT_EQ(AppConfig::load(store_).pass_key, expected) << stored;
  }
}

}  // namespace
}  // namespace railmate
