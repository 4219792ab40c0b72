#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

class SettingsStore;

// One account's settings: its section (named by the QQ number) of the settings file. Numbers
// stay the text the user typed; the derived values below read them. Defaults are those of a
// new account.
struct Settings {
  std::string send_interval_text = "2";           // Time: seconds after each dispatch
  std::string passenger_interval_text = "0";      // Time2: milliseconds between passenger loads
  std::string site_switch_text = "30";            // Time3: minutes between game-site switches
  std::string forced_refresh_text = "10";         // Time4: minutes between forced refreshes, 0 = off
  bool auto_accept_routes = true;                 // 自动接受
  bool auto_dispatch = true;                      // 自动发送
  bool alternate_sites = true;                    // 空间校友
  bool auto_upgrade_houses = true;                // 自动升级房屋
  bool auto_create_routes = true;                 // 自动创建 (kept only)
  bool auto_take_friends_passengers = true;       // 自动好友 (kept only)
  bool auto_upgrade_trains = false;               // 自动升级
  bool collect_city_home = true;                  // 城市之家
  bool collect_animal_park = true;                // 动物乐园
  bool upgrade_friends_trains = false;            // 包括好友
  bool collect_chinese_style = true;              // 中国风
  bool safe_mode = true;                          // 安全模式
  std::string dispatch_limit_text = "0";          // 自动发送_Time: trains before dispatch stops, <= 0 = no limit
  bool auto_claim_login_reward = true;            // 自动领取奖品
  std::string login_reward_keyword = "极速燃油";  // 自动领取奖品关键字
  bool collect_cartoon = true;                    // 动画总动员
  bool skip_upgrade_of_new_trains = true;         // 升级新: trains named "新…" are not upgraded
  std::vector<int32_t> house_priority;            // 房屋优先级: building ids, boarding first
  std::string upgrade_train_kind;                 // 升级列车: name of the kind train upgrades aim at
  bool first_login_pending = true;                // 首次: the first-login setup has not been accepted
  bool route_management = true;                   // 进行线路: route management during this login
  std::string scrambled_password;                 // Pass: the saved password, scrambled by the login

  bool operator==(const Settings&) const = default;
};

// Every key of the account's section; a missing key takes its default. A switch is on only for
// the exact text "1".
Settings load_settings(const SettingsStore& store, const std::string& qq);

// Writes what the settings page edits, in one replace of the file. Never touches 安全模式,
// 首次, 进行线路 or Pass, which have writers of their own. False when the file was not written.
bool save_settings(SettingsStore& store, const std::string& qq, const Settings& settings);

bool write_safe_mode(SettingsStore& store, const std::string& qq, bool on);
bool write_first_login_pending(SettingsStore& store, const std::string& qq, bool pending);

// What a finished login writes into the account's section; a key without a value is left as it is.
struct LoginKeys {
  std::optional<std::string> scrambled_password = std::nullopt;  // Pass, as the login scrambled it ("" blanks it)
  std::optional<bool> route_management = std::nullopt;           // 进行线路
  std::optional<bool> alternate_sites = std::nullopt;            // 空间校友: set when both site boxes are ticked

  bool empty() const { return !scrambled_password && !route_management && !alternate_sites; }
};

// The given keys at once in memory, and in one replace of the file on the store's own thread
// (none when the file holds them already): a login goes on to the game without waiting for the
// disk. False when the store refused them.
bool write_login_keys_in_background(SettingsStore& store, const std::string& qq, const LoginKeys& keys);
std::string read_scrambled_password(const SettingsStore& store, const std::string& qq);

// What the hang-up loop uses in place of the texts. Products beyond 32 bits are clamped to the
// int32 range instead of wrapping.
int32_t send_interval_us(const Settings& settings);       // below 1 s → 0
int32_t passenger_interval_us(const Settings& settings);  // below 1 ms → 0
int32_t site_switch_countdown(const Settings& settings);  // seconds
int32_t forced_refresh_minutes(const Settings& settings);

// The 房屋优先级 text: each id in decimal followed by "☆" ("12☆7☆"). Decoding skips entries
// that are not the decimal text of a 32-bit id, since no house could match them.
std::string encode_house_priority(const std::vector<int32_t>& building_ids);
std::vector<int32_t> decode_house_priority(const std::string& text);

}  // namespace railmate
