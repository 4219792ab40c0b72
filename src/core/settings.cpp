#include "core/settings.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <variant>

#include "core/settings_store.h"
#include "core/text.h"

namespace railmate {
namespace {

using Field = std::variant<std::string Settings::*, bool Settings::*, std::vector<int32_t> Settings::*>;

// One table row. The variant keeps the member's type along with its pointer, and that type decides
// how the value is written and read.
struct Entry {
  const char* key;
  Field field;
};

// Joins several lambdas into one object whose call operator is overloaded, so std::visit picks the
// lambda by member type. A type added to Field without a matching lambda does not compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 deduces no aggregate's arguments by itself

// Every key of an account's section is named here and nowhere else.
constexpr const char* kAlternateSites = "空间校友";
constexpr const char* kSafeMode = "安全模式";
constexpr const char* kFirstLogin = "首次";
constexpr const char* kRouteManagement = "进行线路";
constexpr const char* kScrambledPassword = "Pass";

// What the settings page edits, in the order a save writes it.
const Entry kPageEntries[] = {
    {"Time", &Settings::send_interval_text},
    {"Time2", &Settings::passenger_interval_text},
    {"Time3", &Settings::site_switch_text},
    {"Time4", &Settings::forced_refresh_text},
    {"自动发送_Time", &Settings::dispatch_limit_text},
    {"自动接受", &Settings::auto_accept_routes},
    {"自动发送", &Settings::auto_dispatch},
    {kAlternateSites, &Settings::alternate_sites},
    {"自动创建", &Settings::auto_create_routes},
    {"自动好友", &Settings::auto_take_friends_passengers},
    {"自动升级", &Settings::auto_upgrade_trains},
    {"城市之家", &Settings::collect_city_home},
    {"动物乐园", &Settings::collect_animal_park},
    {"包括好友", &Settings::upgrade_friends_trains},
    {"中国风", &Settings::collect_chinese_style},
    {"动画总动员", &Settings::collect_cartoon},
    {"房屋优先级", &Settings::house_priority},
    {"升级列车", &Settings::upgrade_train_kind},
    {"自动升级房屋", &Settings::auto_upgrade_houses},
    {"自动领取奖品", &Settings::auto_claim_login_reward},
    {"自动领取奖品关键字", &Settings::login_reward_keyword},
    {"升级新", &Settings::skip_upgrade_of_new_trains},
};

// Loaded with the rest, but written by their owners only.
const Entry kOwnedElsewhere[] = {
    {kSafeMode, &Settings::safe_mode},
    {kFirstLogin, &Settings::first_login_pending},
    {kRouteManagement, &Settings::route_management},
    {kScrambledPassword, &Settings::scrambled_password},
};

constexpr std::string_view kStar = "☆";

// Must stay in step with load_entry, which takes "1" as on and any other text as off.
const char* switch_text(bool on) { return on ? "1" : "0"; }

// Serves both directions: it gives the text a save writes and, applied to a default Settings, the
// fallback text a load uses.
std::string stored_text(const Settings& settings, const Field& field) {
  return std::visit(Overloaded{
                        [&](std::string Settings::*text) { return settings.*text; },
                        [&](bool Settings::*flag) { return std::string(switch_text(settings.*flag)); },
                        [&](std::vector<int32_t> Settings::*ids) { return encode_house_priority(settings.*ids); },
                    },
                    field);
}

// The default takes the same way as a stored value: a switch that is on by default becomes "1" and
// is parsed back to true. The initial values in Settings are therefore the one place that defines
// defaults.
void load_entry(const SettingsStore& store, const std::string& qq, const Entry& entry, Settings& settings) {
  static const Settings defaults;
  const std::string value = store.read(qq, entry.key, stored_text(defaults, entry.field));
  std::visit(Overloaded{
                 [&](std::string Settings::*text) { settings.*text = value; },
                 [&](bool Settings::*flag) { settings.*flag = value == "1"; },
                 [&](std::vector<int32_t> Settings::*ids) { settings.*ids = decode_house_priority(value); },
             },
             entry.field);
}

int32_t clamp_to_int32(int64_t value) {
  constexpr int64_t low = std::numeric_limits<int32_t>::min();
  constexpr int64_t high = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}

// The product is formed in 64 bits so that it can pass the int32 range before being clamped. With
// a factor of 1,000,000, "2" gives 2000000, "3000" gives 2147483647, and "0" or "-5" gives 0.
int32_t positive_times(const std::string& text, int64_t factor) {
  const int64_t count = text_to_int(text);
  return count < 1 ? 0 : clamp_to_int32(count * factor);
}

// Only the exact decimal text of an id can match a house, so "007" or " 7" are no ids.
bool parse_building_id(std::string_view entry, int32_t& id) {
  // An id beyond 32 bits sets the error, and the end check refuses trailing text such as "7x".
  // Writing the number back and comparing catches what from_chars tolerates, such as leading zeros
  // or "-0".
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), id);
  return error == std::errc() && end == entry.data() + entry.size() && std::to_string(id) == entry;
}

}  // namespace

Settings load_settings(const SettingsStore& store, const std::string& qq) {
  Settings settings;
  for (const Entry& entry : kPageEntries) load_entry(store, qq, entry, settings);
  for (const Entry& entry : kOwnedElsewhere) load_entry(store, qq, entry, settings);
  return settings;
}

// Writes all page keys, changed or not, so a field the caller left at its default replaces the
// stored value. Start from loaded settings when only some fields are to change.
bool save_settings(SettingsStore& store, const std::string& qq, const Settings& settings) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const Entry& entry : kPageEntries) values.emplace_back(entry.key, stored_text(settings, entry.field));
  return store.write_all(qq, values);
}

bool write_safe_mode(SettingsStore& store, const std::string& qq, bool on) {
  return store.write(qq, kSafeMode, switch_text(on));
}

bool write_first_login_pending(SettingsStore& store, const std::string& qq, bool pending) {
  return store.write(qq, kFirstLogin, switch_text(pending));
}

bool write_login_keys_in_background(SettingsStore& store, const std::string& qq, const LoginKeys& keys) {
  // In the order separate writes used to add them, so a new account's section reads the same.
  std::vector<std::pair<std::string, std::string>> values;
  if (keys.scrambled_password) values.emplace_back(kScrambledPassword, *keys.scrambled_password);
  if (keys.route_management) values.emplace_back(kRouteManagement, switch_text(*keys.route_management));
  if (keys.alternate_sites) values.emplace_back(kAlternateSites, switch_text(*keys.alternate_sites));
  return store.write_all_in_background(qq, values);
}

std::string read_scrambled_password(const SettingsStore& store, const std::string& qq) {
  return store.read(qq, kScrambledPassword);
}

int32_t send_interval_us(const Settings& settings) { return positive_times(settings.send_interval_text, 1'000'000); }

int32_t passenger_interval_us(const Settings& settings) {
  return positive_times(settings.passenger_interval_text, 1'000);
}

// Unlike the two intervals, this has no floor: "30" gives 1800, but "-1" gives -60, so callers see
// zero and negative values. The braces widen to 64 bits before the multiplication.
int32_t site_switch_countdown(const Settings& settings) {
  return clamp_to_int32(int64_t{text_to_int(settings.site_switch_text)} * 60);
}

int32_t forced_refresh_minutes(const Settings& settings) { return text_to_int(settings.forced_refresh_text); }

std::string encode_house_priority(const std::vector<int32_t>& building_ids) {
  std::string text;
  for (const int32_t id : building_ids) {
    text += std::to_string(id);
    text += kStar;
  }
  return text;
}

// Keeps order and duplicates, since the position in the list is the priority. For "12☆x☆7" the
// entries are 12, x and 7; x is skipped and the result is 12, 7.
std::vector<int32_t> decode_house_priority(const std::string& text) {
  std::vector<int32_t> ids;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t star = rest.find(kStar);
    // Without a further star the length is npos and the entry is all that remains, so a last id
    // lacking its star still counts.
    const std::string_view entry = rest.substr(0, star);
    if (int32_t id = 0; parse_building_id(entry, id)) ids.push_back(id);
    // The star takes several bytes in UTF-8, so the step is its size rather than 1; stepping less
    // would leave stray bytes before the next id and get it refused.
    rest = star == std::string_view::npos ? std::string_view() : rest.substr(star + kStar.size());
  }
  return ids;
}

}  // namespace railmate
