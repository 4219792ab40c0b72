#pragma once

#include <string>
#include <string_view>

namespace railmate {

class SettingsStore;

// Every host, page and secret the program talks to or hashes with: section [railmate] of the
// settings file. Defaults point at the bundled simulator on loopback.
struct AppConfig {
  // Base URLs "scheme://host[:port]", no trailing slash.
  std::string qq_login;
  std::string qq_captcha;
  std::string qq_quick_login;
  std::string qq_cookie_domain;
  std::string qzone_front;
  std::string qzone_login_check;
  std::string qzone_user_space;
  std::string qzone_login_success;
  std::string qzone_app_support;
  std::string friends_passport;
  std::string game_qzone;
  std::string game_alumni;
  std::string game_static;
  // Full URLs of the maker's pages.
  std::string maker_version;
  std::string maker_download;
  std::string maker_site;
  // The maker's support mail address, without "mailto:"; empty: the bug-report line is not shown.
  std::string maker_support_mail;
  // Text that the maker's page in a browser box must contain; empty: any page passes.
  std::string maker_page_marker;
  // Secrets of the platform signal and the password scrambler.
  std::string signal_salt;    // 11 characters
  std::string signal_marker;  // 9 characters
  std::string pass_key;       // at least 46 distinct characters

  static AppConfig defaults();
  // Missing keys take their defaults; nothing is written.
  static AppConfig load(const SettingsStore& store);
};

inline constexpr const char* kAppConfigSection = "railmate";

// Whether `key` may serve as the scrambler's alphabet for saved passwords: at least 46 distinct
// printable ASCII characters, no white space. Fewer cannot write every byte value; a space would
// be trimmed off the ends of a stored Pass; the configuration has always fallen back to the
// default for anything else, so saved passwords were scrambled with keys of this kind only.
bool usable_pass_key(std::string_view key);

}  // namespace railmate
