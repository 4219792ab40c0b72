/*
 * The configuration is built in two layers: defaults() fills in the built-in values, and load()
 * lays over them whatever the settings store holds. Two tables pair each setting's name with a
 * member pointer, so one loop serves a whole group; base URLs lose a trailing slash on the way,
 * the other group is taken as written. pass_key stands outside both tables because it must pass
 * usable_pass_key before it replaces the default.
 */
#include "core/app_config.h"

#include <bitset>

#include "core/settings_store.h"

namespace railmate {
namespace {

constexpr const char* kSimulator = "http://127.0.0.1:17641";
constexpr const char* kAlumniSimulator = "http://127.0.0.1:17642";
constexpr size_t kMinimumPassKeyLength = 46;

using Member = std::string AppConfig::*;

struct Key {
  const char* name;
  Member member;
};

const Key kBaseUrls[] = {
    {"qq_login", &AppConfig::qq_login},
    {"qq_captcha", &AppConfig::qq_captcha},
    {"qq_quick_login", &AppConfig::qq_quick_login},
    {"qq_cookie_domain", &AppConfig::qq_cookie_domain},
    {"qzone_front", &AppConfig::qzone_front},
    {"qzone_login_check", &AppConfig::qzone_login_check},
    {"qzone_user_space", &AppConfig::qzone_user_space},
    {"qzone_login_success", &AppConfig::qzone_login_success},
    {"qzone_app_support", &AppConfig::qzone_app_support},
    {"friends_passport", &AppConfig::friends_passport},
    {"game_qzone", &AppConfig::game_qzone},
    {"game_alumni", &AppConfig::game_alumni},
    {"game_static", &AppConfig::game_static},
};

// defaults() has no loop over this table: a field added here stays empty unless it is set there by
// hand, as the page marker and the support mail do.
const Key kVerbatim[] = {
    {"maker_version", &AppConfig::maker_version},
    {"maker_download", &AppConfig::maker_download},
    {"maker_site", &AppConfig::maker_site},
    {"signal_salt", &AppConfig::signal_salt},
    {"signal_marker", &AppConfig::signal_marker},
    {"maker_page_marker", &AppConfig::maker_page_marker},
    {"maker_support_mail", &AppConfig::maker_support_mail},
};

std::string without_trailing_slash(std::string url) {
  if (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

// The scrambler writes every byte value with two characters of this alphabet: fewer than 46
// distinct characters cannot hold them, and saved passwords could never be read back.
bool usable_pass_key(std::string_view key) {
  std::bitset<128> seen;
  for (const char c : key) {
    const auto code = static_cast<unsigned char>(c);
    // The range test must come before the lookup, since seen has only 128 bits and a byte of 128
    // or more would index past them.
    if (code <= ' ' || code >= 127 || seen[code]) return false;
    seen[code] = true;
  }
  // Repeats were refused above, so the length is also the number of distinct characters.
  return key.size() >= kMinimumPassKeyLength;
}

AppConfig AppConfig::defaults() {
  AppConfig config;
  for (const Key& key : kBaseUrls) config.*key.member = kSimulator;
  // Must follow the loop, which has just pointed this field at kSimulator too.
  config.game_alumni = kAlumniSimulator;
  config.maker_version = std::string(kSimulator) + "/maker/version";
  config.maker_download = std::string(kSimulator) + "/maker/download";
  config.maker_site = std::string(kSimulator) + "/maker/site";
  config.signal_salt = "Rm7kQ2vX9pL";
  config.signal_marker = "k8Lm3Np0Q";
  config.pass_key = "Q7w#E9r$T1y%U3i^O5p&A2s*D4f(G6h)J8k!L0z~X-c+V=bN";
  return config;
}

AppConfig AppConfig::load(const SettingsStore& store) {
  AppConfig config = defaults();
  for (const Key& key : kBaseUrls) {
    config.*key.member = without_trailing_slash(store.read(kAppConfigSection, key.name, config.*key.member));
  }
  for (const Key& key : kVerbatim) {
    config.*key.member = store.read(kAppConfigSection, key.name, config.*key.member);
  }
  if (std::string pass_key = store.read(kAppConfigSection, "pass_key", config.pass_key); usable_pass_key(pass_key)) {
    config.pass_key = std::move(pass_key);
  }
  return config;
}

}  // namespace railmate
